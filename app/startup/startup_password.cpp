/*
 * Stores, reads back and asks for the start-up password. storePassword pads the UTF-8 text with
 * zeros to whole AES blocks, enciphers it and appends a CRC of the cipher text; readStoredPassword
 * takes these steps in reverse and gives an empty string when a check fails. checkStartupPassword
 * reads the value and, if a password came out, hands it to the given prompt or to tGetPasswDlg.
 * tSetPasswDlg fills its fields through the same reader and saves through storePassword, so both
 * directions must agree on sizes, padding and key.
 */
#include "app/startup/startup_password.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <cstring>

#include "app/startup/machine_store.h"
#include "core/aes128.h"
#include "core/byte_order.h"
#include "core/crc32.h"
#include "gui_base/msgbox.h"
#include "gui_base/tline_edit.h"

#ifndef HEK_PASSWORD_KEY
#error "HEK_PASSWORD_KEY (32 hexadecimal digits) is a build setting"
#endif

namespace {

constexpr int kCrcSize = 4;
// One cipher block and its CRC, 20 bytes: the least that storePassword writes for a non-empty
// password.
constexpr int kMinValue = 16 + kCrcSize;
constexpr int kMaxValue = 8 * 16 + kCrcSize + 8;  // the reader's bound; writes stay at 132

// Reaching the throw while kKey is being evaluated is no constant expression, so a wrong digit in
// the setting stops the build.
constexpr uint8_t hex_digit(char c)
{
    return c >= '0' && c <= '9' ? uint8_t(c - '0')
           : c >= 'a' && c <= 'f' ? uint8_t(c - 'a' + 10)
           : c >= 'A' && c <= 'F' ? uint8_t(c - 'A' + 10)
                                  : throw "HEK_PASSWORD_KEY: not a hexadecimal digit";
}

struct key_bytes
{
    uint8_t b[16];
};

// The array of 33 is 32 digits and the terminator, so a key of another length does not compile.
// Each pair gives one byte, high digit first: "a7" becomes 0xA7.
constexpr key_bytes parse_key(const char (&hex)[33])
{
    key_bytes k{};
    for (int i = 0; i < 16; ++i)
        k.b[i] = uint8_t(hex_digit(hex[2 * i]) << 4 | hex_digit(hex[2 * i + 1]));
    return k;
}

constexpr key_bytes kKey = parse_key(HEK_PASSWORD_KEY);

QString rights_text()
{
    return QCoreApplication::translate(
        "QObject", "Не удаётся установить пароль.\nВероятно, требуеся войти в систему с учётной "
                   "записью администратора.");
}

// Wipes a buffer that held the password in the clear.
void wipe(QByteArray& bytes)
{
    // The writes go through volatile so that they are not optimised away just before the buffer is
    // dropped.
    volatile char* p = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        p[i] = 0;
    bytes.clear();
}

}  // namespace

const uint8_t* startupPasswordKey()
{
    return kKey.b;
}

QString readStoredPassword(const MachineValueStore& store)
{
    QByteArray value;
    if (store.read(QString::fromLatin1(kPasswordValueName), &value, kPasswordReadMax) !=
        MachineValueStore::ReadOk)
        return {};
    const int size = int(value.size());
    // Accepted sizes are 20, 36 and so on up to 132. A size of 140 is within kMaxValue but leaves
    // 136 after the CRC, which is no multiple of 16.
    if (size < kMinValue || size > kMaxValue || (size - kCrcSize) % 16 != 0)
        return {};
    // over the cipher text and its stored CRC the register ends at zero
    if (crc32_mpeg2(value.constData(), size_t(size), 0xFFFFFFFFu) != 0)
        return {};
    const int n = size - kCrcSize;
    // Deciphers in place and leaves the four CRC bytes behind the n bytes alone. It comes after
    // the CRC check because that check covers the cipher text.
    aes128_decrypt_ecb(value.data(), kKey.b, size_t(n / 16));
    // The first zero ends the text, as the writer pads with at least one; without a zero the
    // password stays empty.
    const int end = int(value.left(n).indexOf('\0'));
    QString password;
    if (end >= 0)
        password = QString::fromUtf8(value.constData(), end);
    wipe(value);
    return password;
}

bool storePassword(const MachineValueStore& store, const QString& password, QString* error)
{
    // Returns false so that a caller can leave with the reason in one statement; a null error just
    // drops the text.
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    QByteArray plain = password.toUtf8();
    const int length = int(plain.size());
    if (length > kPasswordMaxBytes) {
        wipe(plain);
        return fail(QCoreApplication::translate("QObject",
                                                "Длина пароля превышает максимально допустимую"));
    }
    QByteArray value;
    if (length == 0) {
        // A single zero byte stands for no password: it is shorter than kMinValue, so the reader
        // returns an empty string.
        value = QByteArray(1, '\0');
    } else {
        // Rounds up so that at least one zero follows the text: 15 bytes take 1 block, 16 take 2,
        // and the longest, 127, takes 143 / 16 = 8 blocks, or 132 bytes with the CRC.
        const int blocks = (length + 16) / 16;
        value = plain;
        value.append(QByteArray(blocks * 16 - length, '\0'));
        aes128_encrypt_ecb(value.data(), kKey.b, size_t(blocks));
        uint8_t crc[kCrcSize];
        // Big-endian order is what makes the reader's CRC over text and CRC together end at zero.
        put_u32_be(crc, crc32_mpeg2(value.constData(), size_t(value.size()), 0xFFFFFFFFu));
        value.append(reinterpret_cast<const char*>(crc), kCrcSize);
    }
    wipe(plain);
    if (!store.write(QString::fromLatin1(kPasswordValueName), value))
        return fail(rights_text());
    return true;
}

bool runPasswordPrompt(const QString& expected)
{
    tGetPasswDlg dlg(expected);
    return dlg.exec() == QDialog::Accepted;
}

bool checkStartupPassword(const MachineValueStore& store, const PasswordPrompt& prompt)
{
    const QString expected = readStoredPassword(store);
    // With nothing to compare against, the prompt is not called at all.
    if (expected.isEmpty())
        return true;
    return prompt ? prompt(expected) : runPasswordPrompt(expected);
}

tGetPasswDlg::tGetPasswDlg(const QString& expected)
    : txdialog(nullptr), m_expected(expected), m_edit(new tline_edit(5))
{
    setWindowTitle(QCoreApplication::translate("QObject", "Ввод пароля"));
    m_edit->setEchoMode(QLineEdit::Password);
    create_layout();
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Needs the final size from adjustSize. On an area of 1920 x 1040 at the origin a 300 x
        // 100 dialog moves to (959 - 149, 519 - 49) = (810, 470).
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

QLayout* tGetPasswDlg::main_layout()
{
    auto* grid = new QGridLayout();
    auto* label = new QLabel(QCoreApplication::translate("QObject",
                                                         "Введите пароль для входа в программу"));
    label->setBuddy(m_edit);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_edit, 0, 1);
    return grid;
}

// The base accept, which closes the dialog as accepted, runs only on a match; otherwise the dialog
// stays open for another try.
void tGetPasswDlg::accept()
{
    if (m_edit->text() == m_expected) {
        txdialog::accept();
        return;
    }
    MsgBox::error(this, QCoreApplication::translate("QObject", "Неверный пароль"));
}

// The store is kept by reference and used again in accept, so it must outlive the dialog. Both
// fields start with the same text, so confirming without an edit passes the comparison.
tSetPasswDlg::tSetPasswDlg(const MachineValueStore& store, QWidget* parent,
                           Qt::WindowFlags flags)
    : txdialog(parent, flags), m_store(store), m_password(new tline_edit(5)),
      m_confirmation(new tline_edit(5))
{
    setWindowTitle(QCoreApplication::translate("QObject", "Установка пароля"));
    const QString stored = readStoredPassword(m_store);
    for (tline_edit* e : {m_password, m_confirmation}) {
        e->setEchoMode(QLineEdit::Password);
        e->set_text_silently(stored);
    }
    create_layout();
    center_over(parent);
}

QLayout* tSetPasswDlg::main_layout()
{
    auto* grid = new QGridLayout();
    auto* first = new QLabel(QCoreApplication::translate("QObject", "Введите пароль"));
    auto* second = new QLabel(QCoreApplication::translate("QObject", "Введите подтверждение"));
    first->setBuddy(m_password);
    second->setBuddy(m_confirmation);
    grid->addWidget(first, 0, 0);
    grid->addWidget(m_password, 0, 1);
    grid->addWidget(second, 1, 0);
    grid->addWidget(m_confirmation, 1, 1);
    return grid;
}

void tSetPasswDlg::accept()
{
    if (m_password->text() != m_confirmation->text()) {
        MsgBox::error(this, QCoreApplication::translate("QObject",
                                                        "Пароль не совпадает с подтверждением"));
        return;
    }
    QString error;
    if (!storePassword(m_store, m_password->text(), &error)) {
        MsgBox::error(this, error);
        return;
    }
    txdialog::accept();
}
