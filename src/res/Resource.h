#pragma once
// Every id of the program's resources: the dialog template, the icon, the controls of the
// template and the texts of the string table. The numbers stand here and nowhere else;
// code and tests use the names.

// The one dialog, with every control of every page.
inline constexpr int IDD_KESTROVINCONFIG_DIALOG = 102;
// The program's icon.
inline constexpr int IDR_MAINFRAME = 104;

// Controls of the dialog template, named by what they are.
enum ControlId : int {
    IDC_EXIT = 1,  // "Exit": the dialog's OK path ends the program
    IDC_PLAYER_NAME = 1000,
    IDC_PLAYER_SKIN = 1001,
    IDC_CREATED = 1002,
    IDC_LAST_LOGON = 1003,
    IDC_PLAYER_DIR = 1004,
    IDC_PREVIEW = 1005,
    IDC_SAVE = 1006,  // Save in the editor, the login button on the login form
    IDC_GAME_NAME = 1007,
    IDC_GAME_DIR = 1008,
    IDC_LINE_TOP = 1010,
    IDC_STATUS = 1011,
    IDC_LINE_BOTTOM = 1012,
    IDC_LINE_SIDE = 1013,
    IDC_LABEL_NAME = 1014,
    IDC_LABEL_DIR = 1015,  // also the password label of the login form
    IDC_LABEL_SKIN = 1016,
    IDC_LABEL_CREATED = 1017,
    IDC_LABEL_LOGON = 1018,
    IDC_COPY_LIST = 1019,
    IDC_LABEL_GAMES = 1020,
    IDC_BROWSE_SKINS = 1021,
    IDC_GAME_LIST = 1023,
    IDC_RUN_LIST = 1024,
    IDC_GAME_INFO = 1025,
    IDC_GAME_URL = 1026,  // the web site; on the copy files page the copy target
    IDC_LABEL_URL = 1027,
    IDC_LABEL_COPY = 1028,
    IDC_LABEL_RUN = 1029,
    IDC_ADD_RUN = 1030,
    IDC_REMOVE_RUN = 1031,
    IDC_TAB_TREE = 1032,
    IDC_ADD_COPY = 1033,
    IDC_REMOVE_COPY = 1034,
    IDC_SET_COPY = 1035,
    IDC_LABEL_INFO = 1036,
    IDC_CATALOG = 1037,  // the list offered from disk: skins, programs, files to copy
    IDC_GAME_SKIN = 1038,
    IDC_HINT = 1040,
    IDC_PLAYERS = 1042,
    IDC_PASSWORD = 1043,
    IDC_LABEL_SECOND = 1044,  // the password label, or the game directory on the copy page
    IDC_NEW_GAME = 1045,
};

// Texts of the string table. 129 to 177 are the launcher's texts and keep their wording;
// the program's own messages start at 200.
enum StringId : int {
    IDS_NO_CONFIG_FILE = 129,  // not shown
    IDS_NO_TEMPLATE_PLAYER = 130,
    IDS_CHOOSE_OR_CREATE = 131,  // not shown
    IDS_PLAYER_NOT_FOUND = 132,
    IDS_NO_SUCH_PLAYER = 133,  // not shown
    IDS_STATUS_GAME_GENERAL = 134,
    IDS_STATUS_PLAYER_SKIN = 135,
    IDS_STATUS_GAME_SKIN = 136,
    IDS_STATUS_PLAYER_GENERAL = 137,
    IDS_STATUS_GAME_LIST = 138,
    IDS_HINT_NO_GAME = 139,
    IDS_STATUS_COPY_FILES = 140,
    IDS_STATUS_RUN_FILES = 141,
    // The tab tree's items.
    IDS_PAGE_PLAYER_SETTINGS = 142,
    IDS_PAGE_PLAYER_SKIN = 143,
    IDS_PAGE_GAME_SKIN = 144,
    IDS_PAGE_COPY_FILES = 145,  // also the caption of the copy list's label on its page
    IDS_PAGE_RUN_FILES = 146,
    IDS_PAGE_PLAYER_GENERAL = 147,
    IDS_PAGE_GAME_LIST = 148,
    IDS_PAGE_GAME_GENERAL = 149,
    // Captions of the layout.
    IDS_LABEL_NAME = 150,
    IDS_LABEL_DIR = 151,
    IDS_LABEL_SKIN = 152,
    IDS_LABEL_URL = 153,
    IDS_LABEL_COPY = 154,
    IDS_LABEL_RUN = 155,
    IDS_LABEL_INFO = 156,
    IDS_LABEL_LOGON = 157,
    IDS_LABEL_CREATED = 158,
    IDS_LABEL_GAMES = 159,
    IDS_LABEL_PASSWORD = 160,
    // The login form.
    IDS_LOGIN_TITLE = 161,
    IDS_LOGIN_BUTTON = 162,
    IDS_WRONG_PASSWORD = 163,
    IDS_NEW_PLAYER = 164,  // the last line of the player list
    // Hints of the pages.
    IDS_HINT_PLAYER_SETTINGS = 165,
    IDS_HINT_WELCOME = 166,
    IDS_PAGE_ROOT = 167,  // the root item's text, which opens the welcome page
    IDS_LIST_FULL = 168,
    IDS_CHOOSE_COPY_FILES = 169,
    IDS_HINT_RUN_CANDIDATES = 170,
    IDS_HINT_NO_PROGRAMS = 171,
    IDS_HINT_COPY_FORMAT = 172,  // not shown
    IDS_HINT_COPY_TARGET = 173,
    IDS_HINT_GAME_LIST = 174,
    IDS_HINT_PASSWORD = 175,
    IDS_NEW_GAME = 176,
    IDS_TEST = 177,  // not shown; the last of the launcher's texts
    // The program's own messages.
    IDS_SAVE_FAILED = 200,      // a profile could not be written
    IDS_CREATE_FAILED = 201,    // a new player directory could not be made
    IDS_CHOOSE_PLAYER = 202,    // the login step has no player to open
    IDS_GAME_EXISTS = 203,      // a new game profile's file name is taken
    IDS_NEW_GAME_FAILED = 204,  // a new game profile could not be written
    IDS_BAD_ALPHABETS = 205,    // the configured password alphabets are wrong
    IDS_CHANGED_ON_DISK = 206,  // a profile to save changed since it was read
    IDS_COPY_FAILED = 207,      // a new player's copy left files out
    IDS_MORE_FILES = 208,       // followed by how many more were left out
    // A password refused before anything is written: why it cannot be stored.
    IDS_PASSWORD_CHARACTERS = 209,  // a character outside the alphabets
    IDS_PASSWORD_DIRECTORY = 210,   // the player directory's name admits no password
    IDS_PASSWORD_TOO_LONG = 211,    // the stored form would come back cut
    IDS_COPY_TARGET_OUTSIDE = 212,  // a copy target that leaves the game directory
    // The question before unsaved edits are dropped: the profiles (each followed by its
    // name), then the question.
    IDS_UNSAVED_PLAYER = 213,
    IDS_UNSAVED_GAME = 214,
    IDS_SAVE_EDITS = 215,
    // F1 found no help to show, followed by where it was looked for.
    IDS_HELP_MISSING = 216,    // no help file there
    IDS_HELP_NOT_SHOWN = 217,  // nothing opens it
    IDS_LOG_DROPPED = 218,     // followed by why a record could not be written
    // A new player's profile could not be saved: what was copied is removed, or its
    // directory (named after the text) is left to remove by hand.
    IDS_NEW_PLAYER_REMOVED = 219,
    IDS_NEW_PLAYER_LEFT = 220,
    IDS_REMOVED_ON_DISK = 221,  // a profile to save was removed since it was read
};
