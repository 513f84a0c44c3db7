#pragma once

#include <QString>

#include <cstdint>
#include <functional>

#include "gui_base/tdialog.h"

class MachineValueStore;
class tline_edit;

// The start-up password: kept enciphered (AES-128-ECB, key of the build setting
// HEK_PASSWORD_KEY) with its CRC-32/MPEG-2 in the machine-wide value "privateData".

constexpr const char* kPasswordValueName = "privateData";
// UTF-8 bytes a password may hold; its value is then at most 132 bytes.
constexpr int kPasswordMaxBytes = 127;
// What a read takes at most; a longer value is no password.
constexpr int kPasswordReadMax = 192;

// The key the value is enciphered with (16 bytes).
const uint8_t* startupPasswordKey();

// The stored password; empty when there is none or the value does not pass the checks.
QString readStoredPassword(const MachineValueStore& store);
// Stores the password (an empty one removes it); false with the reason otherwise.
bool storePassword(const MachineValueStore& store, const QString& password, QString* error);

// Asks for the expected password; true when it was given, false when the user gave up.
using PasswordPrompt = std::function<bool(const QString& expected)>;
// The prompt of the program: "Ввод пароля" until the password matches or the user cancels.
bool runPasswordPrompt(const QString& expected);
// True when no password is stored or the prompt was answered.
bool checkStartupPassword(const MachineValueStore& store, const PasswordPrompt& prompt);

// "Ввод пароля": no parent, centred on the desktop, tries without limit.
class tGetPasswDlg : public txdialog
{
    Q_OBJECT

public:
    explicit tGetPasswDlg(const QString& expected);
    tline_edit* edit() const { return m_edit; }
    void accept() override;

protected:
    QLayout* main_layout() override;

private:
    QString m_expected;
    tline_edit* m_edit;
};

// "Установка пароля": password and confirmation, both starting with the stored one.
class tSetPasswDlg : public txdialog
{
    Q_OBJECT

public:
    tSetPasswDlg(const MachineValueStore& store, QWidget* parent = nullptr,
                 Qt::WindowFlags flags = Qt::WindowFlags());
    tline_edit* passwordEdit() const { return m_password; }
    tline_edit* confirmationEdit() const { return m_confirmation; }
    void accept() override;

protected:
    QLayout* main_layout() override;

private:
    const MachineValueStore& m_store;
    tline_edit* m_password;
    tline_edit* m_confirmation;
};
