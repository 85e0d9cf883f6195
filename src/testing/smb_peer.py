#!/usr/bin/python3
"""Another computer's program on an SMB share, for the tests: an SMB session of its own
(impacket) that opens files with share modes, takes the writers' byte-range lock and
appends records as the editor does, told what to do one line at a time.

    smb_peer.py HOST PORT USER PASSWORD SHARE LOCK_OFFSET

Commands on standard input, each answered with one line on standard output:

    open NAME PATH SHARE    opens PATH (relative to the share, "\\" between names),
                            creating it where missing, with share mode SHARE (0-7), as
                            handle NAME: "ok", or "error STATUS"
    lock NAME               the writers' lock through handle NAME, not waited for:
                            "granted", or "refused STATUS"
    unlock NAME | close NAME
    append PATH COUNT TEXT  COUNT records "TEXT <i>\\n" appended to PATH as the editor
                            appends one: the file opened without sharing, the lock waited
                            for up to a second, the record written where the file ends as
                            the server says, on a line of its own: "written N dropped M"
    quit
"""

import sys
import time

from impacket import smb3structs as s
from impacket.smbconnection import SMBConnection, SessionError

STATUS_NAMES = {
    0xC0000054: "STATUS_FILE_LOCK_CONFLICT",
    0xC0000055: "STATUS_LOCK_NOT_GRANTED",
    0xC0000043: "STATUS_SHARING_VIOLATION",
}


def status_name(code):
    return STATUS_NAMES.get(code, "0x%08x" % code)


class Peer:
    def __init__(self, host, port, user, password, share, offset):
        self.conn = SMBConnection(host, host, sess_port=port)
        self.conn.login(user, password)
        self.tid = self.conn.connectTree(share)
        self.server = self.conn.getSMBServer()
        self.offset = offset
        self.handles = {}

    def open(self, path, share):
        return self.conn.openFile(
            self.tid, path,
            desiredAccess=s.FILE_READ_DATA | s.FILE_WRITE_DATA | s.FILE_READ_ATTRIBUTES,
            shareMode=share, creationOption=s.FILE_NON_DIRECTORY_FILE,
            creationDisposition=s.FILE_OPEN_IF)

    def lock_request(self, fid, flags):
        # impacket's own lock() packs its elements as text; the request is built here.
        packet = self.server.SMB_PACKET()
        packet['Command'] = s.SMB2_LOCK
        packet['TreeID'] = self.tid
        request = s.SMB2Lock()
        request['FileID'] = fid
        request['LockCount'] = 1
        request['LockSequence'] = 0
        element = s.SMB2_LOCK_ELEMENT()
        element['Offset'] = self.offset
        element['Length'] = 1
        element['Flags'] = flags
        request['Locks'] = element.getData()
        packet['Data'] = request
        answer = self.server.recvSMB(self.server.sendSMB(packet))
        return answer['Status']

    def lock(self, fid):
        return self.lock_request(
            fid, s.SMB2_LOCKFLAG_EXCLUSIVE_LOCK | s.SMB2_LOCKFLAG_FAIL_IMMEDIATELY)

    def unlock(self, fid):
        return self.lock_request(fid, s.SMB2_LOCKFLAG_UNLOCK)

    def size(self, fid):
        return self.conn.queryInfo(self.tid, fid)['EndOfFile']

    def append_one(self, path, record):
        try:
            fid = self.open(path, 0)
        except SessionError as error:
            return "open " + status_name(error.getErrorCode())
        try:
            deadline = time.monotonic() + 1.0
            while True:
                status = self.lock(fid)
                if status == 0:
                    break
                if time.monotonic() >= deadline:
                    return "lock " + status_name(status)
                time.sleep(0.002)
            end = self.size(fid)
            if end > 0:
                last = self.conn.readFile(self.tid, fid, end - 1, 1)
                if last != b"\n":
                    record = b"\n" + record
            self.conn.writeFile(self.tid, fid, record, end)
            self.unlock(fid)
            return None
        finally:
            self.conn.closeFile(self.tid, fid)

    def run(self, words, rest):
        command = words[0]
        if command == "open":
            try:
                self.handles[words[1]] = self.open(words[2], int(words[3]))
                return "ok"
            except SessionError as error:
                return "error " + status_name(error.getErrorCode())
        if command == "lock":
            status = self.lock(self.handles[words[1]])
            return "granted" if status == 0 else "refused " + status_name(status)
        if command == "unlock":
            self.unlock(self.handles[words[1]])
            return "ok"
        if command == "close":
            self.conn.closeFile(self.tid, self.handles.pop(words[1]))
            return "ok"
        if command == "append":
            written = dropped = 0
            for i in range(int(words[2])):
                why = self.append_one(words[1], ("%s %d\n" % (rest, i)).encode("cp1251"))
                if why is None:
                    written += 1
                else:
                    dropped += 1
            return "written %d dropped %d" % (written, dropped)
        return "unknown " + command


def main():
    host, port, user, password, share, offset = sys.argv[1:7]
    peer = Peer(host, int(port), user, password, share, int(offset))
    print("ready", flush=True)
    for line in sys.stdin:
        line = line.rstrip("\n")
        if not line:
            continue
        if line == "quit":
            break
        words = line.split(" ")
        rest = " ".join(words[3:]) if words[0] == "append" else ""
        print(peer.run(words, rest), flush=True)


if __name__ == "__main__":
    main()
