#pragma once
// A real SMB share inside a test: a Samba server of the test's own on the loopback
// interface, client sessions through smbnetfs (FUSE; this kernel has no cifs), and an
// impacket session as an independent client that takes byte-range locks and share modes,
// as the Windows program does on another computer.
//
// What the rig cannot do, and the tests do not ask of it: smbnetfs passes no locks to the
// server (two smbnetfs sessions do not exclude each other; within one session the kernel
// keeps the locks), and it replaces a file by removing it and then renaming the new one.
// Locks between computers are tested with the program on the server's own disk against
// the impacket session, whose locks Samba keeps as locks of the server's files.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace testing_support {

// Why the rig cannot run here (no Samba, no smbnetfs, no FUSE, not root, no impacket);
// empty when it can.
std::string SmbRigProblem();

class SambaServer {
  public:
    // The share's name, and the user of the server's own password database.
    static constexpr const char* kShare = "base";
    static constexpr const char* kUser = "nobody";
    static constexpr const char* kPassword = "kestrovin7";

    // Serves the directory `exportDir` (a host path) as the share kShare, on a free port of
    // 127.0.0.1 only, with its configuration, state, locks and logs in a directory of its
    // own; file operations of every client are the server's as root. nullptr with the
    // reason in `why` when it cannot start.
    static std::unique_ptr<SambaServer> Start(const std::string& exportDir, std::string& why);
    // Ends the server and everything it started, and removes its directory.
    ~SambaServer();
    SambaServer(const SambaServer&) = delete;
    SambaServer& operator=(const SambaServer&) = delete;

    int Port() const { return m_port; }
    const std::string& ExportDir() const { return m_export; }

  private:
    SambaServer() = default;
    std::string m_work;
    std::string m_export;
    int m_port = 0;
    pid_t m_pid = -1;
};

// A client session through smbnetfs, with a HOME and configuration of its own, as the
// Linux program on another computer reaches the share.
class SmbnetfsSession {
  public:
    // nullptr with the reason in `why` when the mount does not come up.
    static std::unique_ptr<SmbnetfsSession> Start(const SambaServer& server, std::string& why);
    // Unmounts, ends smbnetfs and removes its directory.
    ~SmbnetfsSession();
    SmbnetfsSession(const SmbnetfsSession&) = delete;
    SmbnetfsSession& operator=(const SmbnetfsSession&) = delete;

    // The host path of the share's root as this session sees it
    // (<mount>/127.0.0.1:<port>/<share>: smbnetfs takes the port only from the name), or of
    // `rel` below it.
    std::string Host(std::string_view rel = {}) const;

  private:
    SmbnetfsSession() = default;
    std::string m_work;
    std::string m_mount;
    std::string m_share;
    pid_t m_pid = -1;
};

// An impacket session (smb_peer.py): one command line in, one line of answer out.
class ImpacketSession {
  public:
    static std::unique_ptr<ImpacketSession> Start(const SambaServer& server, std::string& why);
    ~ImpacketSession();
    ImpacketSession(const ImpacketSession&) = delete;
    ImpacketSession& operator=(const ImpacketSession&) = delete;

    // Sends `command` and gives the answer without its line end; "no answer: ..." when
    // none came within `limit`.
    std::string Ask(const std::string& command,
                    std::chrono::milliseconds limit = std::chrono::seconds(60));

  private:
    ImpacketSession() = default;
    pid_t m_pid = -1;
    int m_in = -1;   // its standard input
    int m_out = -1;  // its standard output
    std::string m_buffered;
    std::string m_log;  // a directory for its error output
};

}  // namespace testing_support
