#pragma once
// The start of every UBL 2.1 namespace name an e-Factura document carries ("…Invoice-2",
// "…CommonBasicComponents-2"). The file format fixes it byte for byte: the authority's
// validator and every reader match on it. A macro, so that it joins other literals.
#define UBL_XSD_NS "urn:oasis:names:specification:ubl:schema:xsd:"
