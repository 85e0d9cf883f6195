#pragma once
// The program's one dialog: the login form and the editor with its tree of pages. Its
// members are defined in the folder of the subsystem that owns them (app/, ui/, player/,
// game/, catalog/); real logic lives in free functions beside them.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/GameProfile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Icon.h"
#include "player/PlayerProfile.h"
#include "res/Resource.h"
#include "storage/EventRecords.h"
#include "storage/ProfileAccess.h"
#include "ui/BitmapStatic.h"
#include "ui/Pages.h"

using platform::ui::CComboBox;
using platform::ui::CListBox;
using CStringArray = std::vector<std::string>;

class CConfigDlg : public platform::ui::CDialog {
  public:
    // `arguments`: the command line after the program name (CP1251).
    explicit CConfigDlg(std::vector<std::string> arguments = {});
    ~CConfigDlg() override;

    // Start-up (app/).
    bool OnInitDialog() override;
    void ShowLoginForm();
    void ContinueNewProfile();

    // Storage (storage/ through these members).
    bool ReadBaseDir();
    bool FileExists(const std::string& path);
    bool WriteLog(std::string logName, std::string text);
    // A record that could not be written says why on the status line: the action itself
    // stands, but an administrator who reads the logs must know one is missing.
    bool WriteLog(const EventRecord& record);
    // Writes a profile unless it changed on disk since `onDisk` (the bytes this editor read
    // or wrote last); then asks whether to overwrite it. `onDisk` becomes what was written.
    // A failed write is shown with the file and why.
    SaveOutcome SaveProfileFile(const std::string& path,
                                std::span<const platform::ProfileWrite> writes,
                                std::string& onDisk);
    std::string QuerySystemName(int which);

    // Window (ui/).
    std::string LoadText(int id);
    void LayoutControls();
    void ShowEditorControls(int command);
    void PlayerToControls();
    void GameToControls();
    void SetStatusText(const std::string& text);
    void BuildTabTree(std::string path);
    void OnSelchangedTabTree();
    // The page of the tab tree's selected item (PageOfItem); none when no item is selected.
    std::optional<Page> SelectedPage(bool gameOpen) const;
    // Takes a page's steps in order; opened from elsewhere than its tree item, without those
    // that are the item's own (PageStep::itemOnly, ControlRow::itemOnly).
    void OpenPage(const PageRow& row, PageOpening opening = PageOpening::FromItem);
    // True while the control that only the page shows is visible.
    bool IsPageShown(Page page) const;
    void OnChangePlayerName();
    void OnChangeGameName();
    void OnChangeGameInfo();
    void OnChangeGameUrl();
    void OnSelendokPlayers();
    bool OnHelpInfo() override;

    // Unsaved edits: values other than those of the open player profile and of the open
    // game profile when they were loaded or last saved.
    bool PlayerProfileEdited() const;
    bool GameProfileEdited() const;
    // Before edits would be dropped: asks whether to save those of the profiles named (the
    // player's with `player`, the open game's with `game`) that have any; Yes saves them as
    // Save does, No lets them go, Cancel keeps them. True when the caller may go on; false
    // when the user stays with the edits or a save did not succeed.
    bool SettleUnsavedEdits(bool player, bool game);
    // Exit, and Escape or the close box: the dialog ends once no edit would be lost.
    void OnOK() override;
    void OnCancel() override;

    // Player profiles (player/).
    void LoadPlayerProfile(std::string path);
    SaveOutcome SavePlayerProfile();
    // The player profile as a save would write it now: the fields and the player page's
    // controls, with the stored form of a password typed since the profile was loaded.
    PlayerProfileData PlayerOnScreen() const;
    // True when `typed` can be stored as the password of `playerDir`; otherwise says why in
    // a warning and selects the password's text (SelectPassword), or, when the directory
    // takes no password at all, empties the edit as if nobody had typed into it.
    bool AcceptsPassword(const std::string& typed, const std::string& playerDir);
    // Puts the keyboard into the password edit, while it shows, with its text selected, so
    // that what is typed next replaces it.
    void SelectPassword();
    std::string ScramblePassword(std::string text);
    bool CreatePlayerProfile();
    // The two steps of CreatePlayerProfile: the new player's directory (false when it
    // cannot be made; nothing is changed then), and its contents: the template copied under
    // the wait cursor, then the profile loaded and saved as the new player's (false when it
    // could not be saved: the player is removed again, or named where it cannot be, and
    // none is open).
    bool MakeNewPlayerDirectory();
    bool FillNewPlayer();
    // The error text of a template copy that left out `failed` (path texts).
    std::string CopyFailureText(const std::vector<std::string>& failed);
    void OnClickedSave();
    // Saves the profile of a page as Save does: a typed password that cannot be stored is
    // refused, a failure is warned of, a save is logged. True when the profile was written.
    bool SaveProfile(PageSave saves);
    void LoginStep();
    void OpenEditor(const std::string& title);
    void ShowWelcome();

    // Game profiles (game/).
    void LoadGameProfile();
    SaveOutcome SaveGameProfile();
    // The open game profile as a save would write it now.
    GameProfileData GameOnScreen() const;
    void FillGameList();
    void OnDblclkGameList();
    void FillRunList();
    void FillCopyList();
    void OnClickedRemoveRun();
    void OnClickedRemoveCopy();
    void OnClickedAddRun();
    void OnClickedAddCopy();
    void OnDblclkCopyList();
    void OnClickedSetCopyTarget();
    void OnClickedNewGame();
    void ShowGameGeneralControls();
    // Makes `file` the open game profile, loads it and shows its general settings.
    void OpenGameProfile(const std::string& file);
    // The file of line `line` of the game list (below m_gameFiles' size).
    std::string GameFileOf(std::size_t line) const;

    // Catalogs and skins (catalog/).
    bool ScanCatalog(std::string dir, std::string pattern, std::string kind);
    void OnClickedBrowseSkins();
    void OnCatalogDblClk();

    // The text of a control, and setting it (helpers for the handlers).
    std::string ItemText(int id) const;
    void SetItemText(int id, const std::string& text);
    void ShowItem(int id, int command);
    void MoveItem(int id, int x, int y, int width, int height);
    void MoveItem(int id, const Place& place);
    bool IsItemVisible(int id) const;
    void ShowItems(std::span<const int> ids, int command);
    void ShowItems(std::initializer_list<int> ids, int command);
    // The hint := a string-table text, shown; or moved to `place` first.
    void ShowHint(int textId);
    void ShowHintAt(int textId, const Place& place);

    const std::vector<std::string>& Arguments() const { return m_arguments; }

    // Fields, as the program names them.
    platform::ui::CIcon m_hIcon;   // the window's icon (resource IDI_MAIN)
    std::string m_playerName;      // the player's NAME; edit of the player's name
    std::string m_playerPassword;  // the password in its stored (scrambled) form
    std::string m_playerDir;       // the player's directory below the base: "\users\<dir>"
    std::string m_gameSkin;        // the open game's skin reference; its read-only edit
    std::string m_playerSkin;      // the player's default skin reference (SKIN_DEFAULT)
    std::string m_gameFile;        // the open game profile's file; empty while none is open
    std::string m_baseDir;         // the base directory, from system\kestrovin.ini
    std::string m_gameDir;         // the open game's directory (GAMEDIR)
    std::string m_gameInfo;        // the open game's information text
    std::string m_gameName;        // the open game's NAME
    std::string m_lastLogon;       // the player's last logon stamp, as stored
    std::string m_created;         // the player's creation stamp, as stored
    int m_logFlag = 0;             // the player's LOG, carried through unchanged
    int m_access = 0;              // the player's ACCESS, carried through unchanged
    CStringArray m_catalogPaths;   // entries behind the catalog list, line n = entry n
    CStringArray m_gameFiles;      // entries behind the login list, then the game list
    std::string m_gameUrl;         // the open game's web site
    CStringArray m_runList;        // the open game's programs to run (up to 5)
    CStringArray m_copyList;       // the open game's files to copy (up to 25)
    CBitmapStatic m_preview;       // the owner-drawn skin picture
    CListBox m_listCatalog;        // the catalog of skins, programs or files
    CListBox m_listGames;          // the player's game profiles
    CListBox m_listCopy;           // the open game's files to copy
    CListBox m_listRun;            // the open game's programs to run
    CComboBox m_comboPlayers;      // the login form's players
    int m_copyEditIndex = -1;      // the copy entry whose target is edited, -1 for none
    std::string m_alphabetStored;  // the alphabet of the stored forms' characters
    std::string m_alphabetPlain;   // the alphabet plain characters are looked up in

    // Our own, beside the fields above: the file of each game list entry of m_gameFiles,
    // kept apart from the name shown, since both may hold "=".
    CStringArray m_gameFileNames;
    // What the open player and game profile files held when this editor read or last wrote
    // them, so a save notices a change made meanwhile by another editor.
    std::string m_playerOnDisk;
    std::string m_gameOnDisk;
    // The values of the open profiles when loaded or last saved, as the editor holds them
    // (none while no profile is open): edits not yet saved are told from them.
    std::optional<PlayerProfileData> m_playerSaved;
    std::optional<GameProfileData> m_gameSaved;

  protected:
    void DoDataExchange(platform::ui::CDataExchange* dx) override;
    const platform::ui::MessageMap* GetMessageMap() const override;

  private:
    void FillPage(PageFill fill);
    std::string PageFieldText(PageText field) const;

    std::vector<std::string> m_arguments;
};

// The entry a list's (or combo box's) current line stands for: none when no line is
// current or the line lies beyond the `entries` behind the list.
template <class List>
std::optional<std::size_t> SelectedEntry(const List& list, std::size_t entries) {
    const int line = list.GetCurSel();
    if (line < 0 || static_cast<std::size_t>(line) >= entries)
        return std::nullopt;
    return static_cast<std::size_t>(line);
}

// The text of the tab tree's root item.
std::string TreeRootText();

// The message box of the program's warnings: the program's name as caption, warning icon, OK.
void ShowWarning(platform::ui::CWnd* owner, const std::string& text);
