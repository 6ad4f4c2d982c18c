// The main window's generation, validation and transmission actions and the XML preview.
// Each handler is a slot of its own so that this file can grow without reshaping TDECLFrm.
// Until they are built, the buttons do nothing.

#include "decl/main_window.h"

void TDECLFrm::BExportClick() {}  // generation
void TDECLFrm::BValidClick() {}   // validation
void TDECLFrm::BViewClick() {}    // XML preview
void TDECLFrm::BErrorsClick() {}  // errors memo
void TDECLFrm::BUploadClick() {}
void TDECLFrm::BStareClick() {}
void TDECLFrm::BDownloadClick() {}
void TDECLFrm::BStergereClick() {}
void TDECLFrm::QuorGlassButton1Click() {}  // emergency reset
void TDECLFrm::QuorGlassButton2Click() {}  // cancel the generated XML
void TDECLFrm::LUrlClick() {}
void TDECLFrm::eCateChange() {}
QString TDECLFrm::ReadANAFErrors() { return {}; }
