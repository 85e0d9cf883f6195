// The dialog's catalog walk: into its two catalog arrays.

#include "catalog/CatalogScanner.h"
#include "ui/ConfigDlg.h"

bool CConfigDlg::ScanCatalog(std::string dir, std::string pattern, std::string kind) {
    return ::ScanCatalog(dir, pattern, kind,
                         {m_catalogPaths, m_gameFiles, m_playerDir, &m_gameFileNames});
}
