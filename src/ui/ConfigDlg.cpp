// The dialog itself: its construction, the controls bound to members, and the message map
// that leads each notification to its handler. It stands above every handler's file.

#include "ui/ConfigDlg.h"

#include "platform/PathMap.h"
#include "platform/ui/Services.h"
#include "player/PasswordScrambler.h"
#include "res/Dialogs.h"

using platform::ui::CDialog;
using platform::ui::MessageMap;
using platform::ui::Notification;

static_assert(IDC_EXIT == platform::ui::IDOK, "Exit ends the dialog by its OK path");

CConfigDlg::CConfigDlg(std::vector<std::string> arguments)
    : CDialog(ConfigDialogTemplate()),
      m_hIcon(ProgramIcon()),
      m_alphabetStored(kAlphabetStored),
      m_alphabetPlain(kAlphabetPlain),
      m_arguments(std::move(arguments)) {}

CConfigDlg::~CConfigDlg() = default;

// Binds the six controls the class keeps as objects. The other controls have no member and are
// reached by id.
void CConfigDlg::DoDataExchange(platform::ui::CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PREVIEW, m_preview);
    DDX_Control(dx, IDC_CATALOG, m_listCatalog);
    DDX_Control(dx, IDC_GAME_LIST, m_listGames);
    DDX_Control(dx, IDC_COPY_LIST, m_listCopy);
    DDX_Control(dx, IDC_RUN_LIST, m_listRun);
    DDX_Control(dx, IDC_PLAYERS, m_comboPlayers);
}

namespace {

// A pointer to a member of the derived class does not convert to one of CDialog by itself, hence
// the cast. Calling the result is defined only on an object that really is a CConfigDlg.
template <class F>
constexpr auto Handler(F f) {
    return static_cast<void (CDialog::*)()>(f);
}

}  // namespace

const MessageMap* CConfigDlg::GetMessageMap() const {
    // Built at the first call and shared by all instances, so the returned address stays valid.
    // The base map is fetched with a qualified name: a plain virtual call would enter this
    // function again while the static is still being initialised.
    static const MessageMap map{
        CDialog::GetMessageMap(),
        {
            {Notification::Clicked, IDC_BROWSE_SKINS, Handler(&CConfigDlg::OnClickedBrowseSkins)},
            {Notification::DblClk, IDC_CATALOG, Handler(&CConfigDlg::OnCatalogDblClk)},
            {Notification::DblClk, IDC_GAME_LIST, Handler(&CConfigDlg::OnDblclkGameList)},
            {Notification::Clicked, IDC_SAVE, Handler(&CConfigDlg::OnClickedSave)},
            {Notification::SelChanged, IDC_TAB_TREE, Handler(&CConfigDlg::OnSelchangedTabTree)},
            {Notification::Change, IDC_PLAYER_NAME, Handler(&CConfigDlg::OnChangePlayerName)},
            {Notification::Change, IDC_GAME_NAME, Handler(&CConfigDlg::OnChangeGameName)},
            {Notification::Change, IDC_GAME_INFO, Handler(&CConfigDlg::OnChangeGameInfo)},
            {Notification::Change, IDC_GAME_URL, Handler(&CConfigDlg::OnChangeGameUrl)},
            {Notification::SelEndOk, IDC_PLAYERS, Handler(&CConfigDlg::OnSelendokPlayers)},
            {Notification::Clicked, IDC_REMOVE_RUN, Handler(&CConfigDlg::OnClickedRemoveRun)},
            {Notification::Clicked, IDC_REMOVE_COPY, Handler(&CConfigDlg::OnClickedRemoveCopy)},
            {Notification::Clicked, IDC_ADD_RUN, Handler(&CConfigDlg::OnClickedAddRun)},
            {Notification::Clicked, IDC_ADD_COPY, Handler(&CConfigDlg::OnClickedAddCopy)},
            {Notification::Clicked, IDC_SET_COPY, Handler(&CConfigDlg::OnClickedSetCopyTarget)},
            {Notification::DblClk, IDC_COPY_LIST, Handler(&CConfigDlg::OnDblclkCopyList)},
            {Notification::Clicked, IDC_NEW_GAME, Handler(&CConfigDlg::OnClickedNewGame)},
        }};
    return &map;
}

bool CConfigDlg::OnHelpInfo() {
    const std::string help = "kestrovinconfig.chm";
    platform::ui::CWaitCursor wait;
    if (platform::ui::OpenDocument(help))
        return true;
    wait.Restore();
    // Where the file is looked for: the directory the editor was started in, written as the
    // program writes every path.
    const std::string where = platform::FullPathName(help).value_or(help);
    ShowWarning(this,
                LoadText(FileExists(help) ? IDS_HELP_NOT_SHOWN : IDS_HELP_MISSING) + "\n" + where);
    return true;
}
