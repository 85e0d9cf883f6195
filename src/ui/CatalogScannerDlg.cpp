// The dialog's catalog walk: into its two catalog arrays.

#include "catalog/CatalogScanner.h"
#include "platform/ui/Services.h"
#include "ui/ConfigDlg.h"

bool CConfigDlg::ScanCatalog(std::string dir, std::string pattern, std::string kind) {
    // Over a network share a walk takes seconds; the cursor says the window is busy.
    platform::ui::CWaitCursor wait;
    return ::ScanCatalog(dir, pattern, kind,
                         {m_catalogPaths, m_gameFiles, m_playerDir, &m_gameFileNames});
}
