/*
 * Keeps small named values as files in one folder, one file per value, and reports failures
 * through result codes or an error text. Both read and write check the name first and then build
 * the path from the folder and that name. A write goes through a temporary file beside the target
 * and a rename, so a reader opening the path finds either the old file or the new one.
 */
#include "app/startup/machine_store.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef HEK_MACHINE_STORE_DIR
#define HEK_MACHINE_STORE_DIR "/etc/hek"
#endif

namespace {

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kValueMode = 0644;

bool valid_name(const QString& name)
{
    // Neither '/' nor '.' can occur, so a name cannot lead out of the folder or equal another
    // value's ".tmp" file.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return re.match(name).hasMatch();
}

QString errno_text(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
}

bool write_all(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may take fewer bytes than asked: with 10 to go and 4 taken, the loop continues
        // at the fifth byte with 6 left.
        data += n;
        size -= size_t(n);
    }
    return true;
}

// mkdir -p with the store's mode on every folder it makes.
bool make_folder(const QByteArray& path)
{
    struct stat st;
    if (::stat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Parents come first: for /etc/hek the recursion checks /etc, then makes hek. A slash at index
    // 0 ends it, since the root needs no making.
    const int slash = path.lastIndexOf('/');
    if (slash > 0 && !make_folder(path.left(slash)))
        return false;
    // EEXIST is accepted because another process may make the folder between the stat and this
    // call.
    if (::mkdir(path.constData(), kFolderMode) != 0 && errno != EEXIST)
        return false;
    // umask may have taken bits away
    return ::chmod(path.constData(), kFolderMode) == 0 || errno == EPERM;
}

}  // namespace

MachineValueStore::MachineValueStore(QString folder) : m_folder(std::move(folder)) {}

QString MachineValueStore::defaultFolder()
{
    return QStringLiteral(HEK_MACHINE_STORE_DIR);
}

QString MachineValueStore::path_of(const QString& name) const
{
    return m_folder + QLatin1Char('/') + name;
}

MachineValueStore::ReadResult MachineValueStore::read(const QString& name, QByteArray* value,
                                                      int maxSize) const
{
    value->clear();
    if (!valid_name(name) || m_folder.isEmpty())
        return ReadError;
    struct stat st;
    const QByteArray folder = QFile::encodeName(m_folder);
    // A missing folder, or a path that runs through a plain file, counts as no key; other
    // failures, such as denied access, are read errors.
    if (::stat(folder.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? NoKey : ReadError;
    if (!S_ISDIR(st.st_mode))
        return NoKey;
    const QByteArray path = QFile::encodeName(path_of(name));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? NoValue : ReadError;
    ReadResult result = ReadOk;
    // Checked on the open descriptor, so the answer is about the very file that is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = ReadError;
    } else {
        // one byte more than asked, so that a longer value is seen as such
        QByteArray buf(maxSize + 1, Qt::Uninitialized);
        qsizetype got = 0;
        while (got < buf.size()) {
            const ssize_t n = ::read(fd, buf.data() + got, size_t(buf.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = ReadError;
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        // With maxSize 16 the buffer holds 17 bytes: a 16-byte value passes, while a 17th byte
        // read means TooLong and *value stays empty.
        if (result == ReadOk && got > maxSize)
            result = TooLong;
        if (result == ReadOk)
            *value = buf.left(got);
    }
    ::close(fd);
    return result;
}

bool MachineValueStore::write(const QString& name, const QByteArray& value, QString* error) const
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!valid_name(name) || m_folder.isEmpty())
        return fail(QStringLiteral("bad value name"));
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(m_folder));
    if (!make_folder(folder))
        return fail(errno_text("folder"));
    const QByteArray path = QFile::encodeName(path_of(name));
    // In the same folder as the target, because rename cannot cross file systems. A leftover of
    // that name is removed first, or O_EXCL would refuse to create it.
    const QByteArray tmp = path + ".tmp";
    ::unlink(tmp.constData());
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          kValueMode);
    if (fd < 0)
        return fail(errno_text("open"));
    // fchmod restores the bits the umask took at open. The fsync comes before the rename, so the
    // value's name is not given to data still unwritten.
    bool ok = ::fchmod(fd, kValueMode) == 0 &&
              write_all(fd, value.constData(), size_t(value.size())) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.constData(), path.constData()) != 0) {
        // The text is taken before unlink, which may change errno.
        const QString text = errno_text("write");
        ::unlink(tmp.constData());
        return fail(text);
    }
    // the rename itself reaches the disk with the folder
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the value is replaced, so a failure to open or sync the folder does not fail the
    // write.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
