#pragma once
// Validation of the filing's generated XML. The verdict lands where the main window looks
// for it: in ErrMess and in the results file beside the XML (the filing name with
// ".xml.err.txt"). SAF-T and e-Transport files go to the authority's Java validator;
// e-Factura files are first restored to plain XML in a private work folder of this run,
// then checked by the Java validator or the validation service, and rendered as a PDF
// beside the XML.
//
// Free functions over the filing object for now; they are the object's ValidareXML,
// TryFileExists and StandardPDF.

#include "decl/validation_service.h"

#include <QString>

class TDECL_FDSObj;

// ValidareApi, e-Factura only: 0 or 1 the Java validator, 2 the service without
// authentication, 3 the service with the access token of SPV_Token. Errors other than the
// validator's result (a missing e-Factura client, a work folder that cannot be made) reach
// the caller as exceptions.
void ValidareXML(TDECL_FDSObj &Obj, bool DoShow, QString &ErrMess, int ValidareApi, qint64 CodDoc, qint64 TipDoc,
                 const T_SetLinkToDocumente &Do_SetLinkToDocumente, const T_NativeExportPDF &Do_NativeExportPDF);

// Waits for a file: ten checks one second apart (through the sleeper seam). Whether it came.
bool TryFileExists(const QString &f);

// The invoice's PDF style: "FCN" for a credit note, else "FACT1".
QString StandardPDF(const TDECL_FDSObj &Obj);
