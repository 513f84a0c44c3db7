/*
 * Checks how a startup password is written, read back, asked for and changed, using real files
 * under a temporary folder. The form pinned here is the UTF-8 password padded with zero bytes to a
 * whole number of 16-byte blocks, AES-encrypted in ECB mode and followed by a 4-byte big-endian
 * CRC; an empty password is one zero byte. Python builds and takes apart the same bytes, so the
 * C++ code is not checked only against itself. Tests look beneath the store with readValue and
 * writeValue, and drive the dialogs through accept(), setting a message box watch first where a
 * message is expected.
 */
#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "app/startup/machine_store.h"
#include "app/startup/startup_password.h"
#include "gui_base/msgbox.h"
#include "gui_base/tline_edit.h"
#include "support/modal_driver.h"
#include "support/pyrun.h"

using TestSupport::whenModal;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The 16-byte key as 32 hex digits, which the Python scripts take as argv[1]. The explicit length
// matters, because a key byte of zero would otherwise end the array early.
QString keyHex()
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(startupPasswordKey()), 16).toHex());
}

// Reads the raw file, bypassing the store. The marker text keeps a file that cannot be opened
// apart from an empty one.
QByteArray readValue(const QString& folder)
{
    QFile f(folder + QStringLiteral("/privateData"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Puts raw bytes where the store will look, creating the folder first. The file is flushed and
// closed when f goes out of scope, so a read after the call sees the whole value.
void writeValue(const QString& folder, const QByteArray& value)
{
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/privateData"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(value);
}

// Catches the text of the next message box and closes it.
TestSupport::ModalWatch catchMessage(QString* shown)
{
    return whenModal<MsgBox>([shown](MsgBox* box) {
        // The icon label carries a pixmap and is skipped; if several text labels remain, the last
        // one found wins.
        for (QLabel* l : box->findChildren<QLabel*>())
            if (!l->text().isEmpty() && l->pixmap().isNull())
                *shown = l->text();
        // Closing the box lets the accept() call that opened it return to the test.
        box->reject();
    });
}

}  // namespace

// Passwords are compared with QVERIFY, which prints no values when it fails.
class TestStartupPassword : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the run and removed with the test object.
    QTemporaryDir m_tmp;
    int m_n = 0;

    // Gives store1/hek, then store2/hek and so on. Only the path is made, so neither folder exists
    // until something is written there.
    QString freshFolder() { return m_tmp.filePath(QStringLiteral("store%1/hek").arg(++m_n)); }

private Q_SLOTS:
    // The size is the UTF-8 length plus at least one zero byte, rounded up to a multiple of 16,
    // plus 4 for the CRC. So 15 bytes give 16 + 4 = 20, while 16 bytes need a second block for the
    // zero and give 32 + 4 = 36.
    void sizes_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("size");
        QTest::newRow("15 bytes") << QString(15, 'a') << 20;
        QTest::newRow("16 bytes") << QString(16, 'b') << 36;
        QTest::newRow("127 bytes") << QString(127, 'c') << 132;
        // These letters take two bytes each in UTF-8: 126 bytes, padded to 128, plus 4 makes 132.
        QTest::newRow("Cyrillic 63 letters") << QString(63, QChar(0x0416)) << 132;
        QTest::newRow("mixed") << u("пароль 1") << 20;
    }
    // Python deciphers what we wrote; what Python writes reads back.
    void sizes()
    {
        QFETCH(QString, password);
        QFETCH(int, size);
        const QString folder = freshFolder();
        MachineValueStore store(folder);
        QString error;
        QVERIFY(storePassword(store, password, &error));
        const QByteArray value = readValue(folder);
        QCOMPARE(int(value.size()), size);
        QVERIFY(readStoredPassword(store) == password);

        bool ok = false;
        // Splits off the last four bytes as the CRC, which covers the ciphertext and not the
        // password. The asserts demand that only zeros follow the password and that there is at
        // least one; a failed assert ends the script with an error.
        const QByteArray out = TestSupport::runPython(
            "import sys, crcmod.predefined\n"
            "from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes\n"
            "key = bytes.fromhex(sys.argv[1])\n"
            "v = sys.stdin.buffer.read()\n"
            "cipher, crc = v[:-4], v[-4:]\n"
            "d = Cipher(algorithms.AES(key), modes.ECB()).decryptor()\n"
            "plain = d.update(cipher) + d.finalize()\n"
            "pw = plain.split(b'\\0')[0]\n"
            "assert plain == pw + b'\\0' * (len(plain) - len(pw)) and len(plain) > len(pw)\n"
            "f = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
            "assert f(cipher).to_bytes(4, 'big') == crc\n"
            "sys.stdout.buffer.write(pw)\n",
            value, &ok, {keyHex()});
        QVERIFY(ok);
        QVERIFY(QString::fromUtf8(out) == password);

        // The opposite direction. The padding is 1 to 16 zeros: a 15-byte password gets 1, a
        // 16-byte one gets 16.
        const QByteArray made = TestSupport::runPython(
            "import sys, crcmod.predefined\n"
            "from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes\n"
            "key = bytes.fromhex(sys.argv[1])\n"
            "pw = sys.stdin.buffer.read()\n"
            "plain = pw + b'\\0' * (16 - len(pw) % 16)\n"
            "e = Cipher(algorithms.AES(key), modes.ECB()).encryptor()\n"
            "c = e.update(plain) + e.finalize()\n"
            "f = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
            "sys.stdout.buffer.write(c + f(c).to_bytes(4, 'big'))\n",
            password.toUtf8(), &ok, {keyHex()});
        QVERIFY(ok);
        // ECB with a fixed key: the same password gives the same value
        QVERIFY(made == value);
        writeValue(folder, made);
        QVERIFY(readStoredPassword(store) == password);
    }

    void empty_and_too_long()
    {
        const QString folder = freshFolder();
        MachineValueStore store(folder);
        QVERIFY(storePassword(store, QStringLiteral("secret"), nullptr));
        const QByteArray before = readValue(folder);
        // Both are 128 bytes in UTF-8, one more than the longest accepted password; the limit
        // counts bytes, not letters. A refusal must leave the earlier value untouched.
        for (const QString& p : {QString(128, 'x'), QString(64, QChar(0x0416))}) {
            QString error;
            QVERIFY(!storePassword(store, p, &error));
            QCOMPARE(error, u("Длина пароля превышает максимально допустимую"));
            QCOMPARE(readValue(folder), before);
        }
        QVERIFY(storePassword(store, QString(), nullptr));
        QCOMPARE(readValue(folder).toHex(), QByteArray("00"));
        QVERIFY(readStoredPassword(store) == QString());
        // With an empty password the check passes without calling the callback; qFatal aborts the
        // run if it is called.
        QVERIFY(checkStartupPassword(store, [](const QString&) {
            qFatal("asked although no password is stored");
            return false;
        }));
    }

    void damaged_values()
    {
        const QString folder = freshFolder();
        MachineValueStore store(folder);
        QVERIFY(storePassword(store, QStringLiteral("pass"), nullptr));
        const QByteArray good = readValue(folder);
        QCOMPARE(int(good.size()), 20);
        // Bits 0, 77 and 127 lie in the cipher block, 128 and 159 in the CRC. For 77 the byte is
        // 77 / 8 = 9 and the mask is 1 << 5. Damage in either part must read as an empty password.
        for (int bit : {0, 77, 127, 128, 159}) {
            QByteArray bad = good;
            bad[bit / 8] = char(bad[bit / 8] ^ (1 << (bit % 8)));
            writeValue(folder, bad);
            QVERIFY2(readStoredPassword(store).isEmpty(), qPrintable(QString::number(bit)));
        }
        // None of these sizes is a multiple of 16 plus 4, so no whole blocks remain once the CRC
        // is taken off.
        for (int size : {19, 21, 141, 193, 400}) {
            writeValue(folder, QByteArray(size, '\x11'));
            QVERIFY(readStoredPassword(store).isEmpty());
        }
        // a block without a zero byte, with a correct CRC
        bool ok = false;
        // As the CRC matches, only the missing end of the password can make this value unreadable.
        const QByteArray noZero = TestSupport::runPython(
            "import sys, crcmod.predefined\n"
            "from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes\n"
            "e = Cipher(algorithms.AES(bytes.fromhex(sys.argv[1])), modes.ECB()).encryptor()\n"
            "c = e.update(b'A' * 16) + e.finalize()\n"
            "f = crcmod.predefined.mkCrcFun('crc-32-mpeg')\n"
            "sys.stdout.buffer.write(c + f(c).to_bytes(4, 'big'))\n",
            {}, &ok, {keyHex()});
        QVERIFY(ok);
        writeValue(folder, noZero);
        QVERIFY(readStoredPassword(store).isEmpty());
        // Restoring the good bytes shows that the damage caused the empty results, not a store
        // that had stopped reading.
        writeValue(folder, good);
        QVERIFY(readStoredPassword(store) == QStringLiteral("pass"));
    }

    void store_layer()
    {
        const QString folder = freshFolder();
        MachineValueStore store(folder);
        // Starts non-empty so that the check below proves a failed read clears the output.
        QByteArray v("x");
        QCOMPARE(store.read(QStringLiteral("privateData"), &v, 192), MachineValueStore::NoKey);
        QVERIFY(v.isEmpty());
        // Writing another value creates the folder, which turns the answer from NoKey into
        // NoValue.
        QVERIFY(store.write(QStringLiteral("other"), "1"));
        QCOMPARE(store.read(QStringLiteral("privateData"), &v, 192), MachineValueStore::NoValue);
        // The size limit is inclusive: 193 bytes are too long for a limit of 192 but are read in
        // full with 193.
        QVERIFY(store.write(QStringLiteral("privateData"), QByteArray(193, 'z')));
        QCOMPARE(store.read(QStringLiteral("privateData"), &v, 192), MachineValueStore::TooLong);
        QVERIFY(v.isEmpty());
        QCOMPARE(store.read(QStringLiteral("privateData"), &v, 193), MachineValueStore::ReadOk);
        QCOMPARE(v.size(), 193);
        // A value name that would lead out of the folder is refused for writing and for reading.
        QVERIFY(!store.write(QStringLiteral("../escape"), "1"));
        QCOMPARE(store.read(QStringLiteral("../escape"), &v, 10), MachineValueStore::ReadError);
        // folder and value as the registry keeps them: everyone reads, the administrator writes
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        // The mask drops the file type and keeps the permission and special bits, so the mode has
        // to match exactly.
        QCOMPARE(int(st.st_mode & 07777), 0755);
        QCOMPARE(::stat(QFile::encodeName(folder + "/privateData").constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0644);
        QVERIFY(!QFile::exists(folder + "/privateData.tmp"));
        QVERIFY(!MachineValueStore::defaultFolder().isEmpty());
    }

    void store_cannot_write()
    {
        // the folder's path taken by a plain file: the tests run as root, so rights cannot fail
        const QString blocker = m_tmp.filePath(QStringLiteral("blocker"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        MachineValueStore store(blocker + QStringLiteral("/hek"));
        QString error;
        QVERIFY(!storePassword(store, QStringLiteral("pw"), &error));
        QCOMPARE(error, u("Не удаётся установить пароль.\nВероятно, требуеся войти в систему с "
                          "учётной записью администратора."));

        // a write that fails half-way leaves the old value whole
        const QString folder = freshFolder();
        MachineValueStore good(folder);
        QVERIFY(storePassword(good, QStringLiteral("old"), nullptr));
        // A non-empty directory now occupies the temporary file's name, so it cannot be opened as
        // a file for writing.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/privateData.tmp/x")));
        QVERIFY(!storePassword(good, QStringLiteral("new"), &error));
        QVERIFY(readStoredPassword(good) == QStringLiteral("old"));
    }

    void get_dialog()
    {
        tGetPasswDlg dlg(QStringLiteral("right"));
        QCOMPARE(dlg.windowTitle(), u("Ввод пароля"));
        QVERIFY(!dlg.parentWidget());
        QCOMPARE(dlg.edit()->echoMode(), QLineEdit::Password);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY(qAbs(dlg.geometry().center().x() - centre.x()) < 30);
        QVERIFY(qAbs(dlg.geometry().center().y() - centre.y()) < 30);
        // A wrong password shows the message and leaves the dialog open, three times in a row. The
        // watch is set before accept(), because the box opens during that call.
        for (int attempt = 0; attempt < 3; ++attempt) {
            dlg.edit()->setText(QStringLiteral("wrong"));
            QString shown;
            auto watch = catchMessage(&shown);
            dlg.accept();
            QVERIFY(*watch);
            QCOMPARE(shown, u("Неверный пароль"));
            QVERIFY(dlg.isVisible());
        }
        dlg.edit()->setText(QStringLiteral("right"));
        dlg.accept();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void set_dialog()
    {
        const QString folder = freshFolder();
        MachineValueStore store(folder);
        QVERIFY(storePassword(store, QStringLiteral("stored"), nullptr));
        QWidget parent;
        parent.resize(800, 600);
        tSetPasswDlg dlg(store, &parent);
        QCOMPARE(dlg.windowTitle(), u("Установка пароля"));
        // The constructor fills both fields from the store, so accepting without edits would find
        // them equal.
        QVERIFY(dlg.passwordEdit()->text() == QStringLiteral("stored"));
        QVERIFY(dlg.confirmationEdit()->text() == QStringLiteral("stored"));
        QCOMPARE(dlg.passwordEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(dlg.confirmationEdit()->echoMode(), QLineEdit::Password);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));

        dlg.passwordEdit()->setText(QStringLiteral("one"));
        dlg.confirmationEdit()->setText(QStringLiteral("two"));
        QString shown;
        {
            auto watch = catchMessage(&shown);
            dlg.accept();
            QVERIFY(*watch);
        }
        QCOMPARE(shown, u("Пароль не совпадает с подтверждением"));
        QVERIFY(dlg.isVisible());
        QVERIFY(readStoredPassword(store) == QStringLiteral("stored"));

        // Two empty fields match and remove the password, stored as the single zero byte. No watch
        // is set, because this accept() should close the dialog without a message.
        dlg.passwordEdit()->clear();
        dlg.confirmationEdit()->clear();
        dlg.accept();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(readValue(folder).toHex(), QByteArray("00"));
    }

    void set_dialog_write_fails()
    {
        const QString blocker = m_tmp.filePath(QStringLiteral("blocker2"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        MachineValueStore store(blocker + QStringLiteral("/hek"));
        tSetPasswDlg dlg(store);
        // A store that cannot be read leaves the field empty instead of stopping the dialog from
        // opening.
        QVERIFY(dlg.passwordEdit()->text().isEmpty());
        dlg.show();
        dlg.passwordEdit()->setText(QStringLiteral("pw"));
        dlg.confirmationEdit()->setText(QStringLiteral("pw"));
        QString shown;
        auto watch = catchMessage(&shown);
        dlg.accept();
        QVERIFY(*watch);
        QVERIFY(shown.startsWith(u("Не удаётся установить пароль.")));
        // The dialog stays open after a failed write, so the typed password is not lost.
        QVERIFY(dlg.isVisible());
    }

    void check_asks_with_stored()
    {
        const QString folder = freshFolder();
        MachineValueStore store(folder);
        QVERIFY(storePassword(store, QStringLiteral("abc"), nullptr));
        QString asked;
        // The callback receives the stored password and its answer becomes the result, so both
        // false and true are tried.
        QVERIFY(!checkStartupPassword(store, [&asked](const QString& expected) {
            asked = expected;
            return false;
        }));
        QCOMPARE(asked, QStringLiteral("abc"));
        QVERIFY(checkStartupPassword(store, [](const QString&) { return true; }));
    }
};

// The dialogs need a full QApplication, which this macro creates. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestStartupPassword)
#include "test_startup_password.moc"
