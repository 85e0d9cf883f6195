// A file system that shows a directory as it is but reports no entry types: every
// directory entry comes with DT_UNKNOWN, as some network and older file systems give
// them. Read-only. The tests mount it to see that the directory search asks the file
// system what an entry is by the entry's name on disk.
//
//   kestrovin-typelessfs <backing directory> <mount point>
//
// It stays in the foreground until unmounted (fusermount3 -u <mount point>).

#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string g_backing;

std::string Backing(const char* path) {
    return g_backing + path;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
    return lstat(Backing(path).c_str(), st) == 0 ? 0 : -errno;
}

int ReadLink(const char* path, char* buffer, size_t size) {
    const ssize_t n = readlink(Backing(path).c_str(), buffer, size - 1);
    if (n < 0)
        return -errno;
    buffer[n] = '\0';
    return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    DIR* dir = opendir(Backing(path).c_str());
    if (dir == nullptr)
        return -errno;
    while (dirent* e = readdir(dir)) {
        // No attributes: the kernel hands the entry out with DT_UNKNOWN.
        if (fill(buffer, e->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0)) != 0)
            break;
    }
    closedir(dir);
    return 0;
}

int Open(const char* path, fuse_file_info* fi) {
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = open(Backing(path).c_str(), O_RDONLY);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<uint64_t>(fd);
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
    const ssize_t n = pread(static_cast<int>(fi->fh), buffer, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int Release(const char*, fuse_file_info* fi) {
    close(static_cast<int>(fi->fh));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <backing directory> <mount point>\n", argv[0]);
        return 2;
    }
    char* real = realpath(argv[1], nullptr);
    if (real == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    g_backing = real;
    std::free(real);

    fuse_operations operations{};
    operations.getattr = GetAttr;
    operations.readlink = ReadLink;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.read = Read;
    operations.release = Release;
    char name[] = "kestrovin-typelessfs";
    char foreground[] = "-f";
    char single[] = "-s";
    char options[] = "-o";
    char values[] = "ro,default_permissions";
    char* args[] = {name, foreground, single, options, values, argv[2], nullptr};
    return fuse_main(6, args, &operations, nullptr);
}
