/*
 * Input checks for unsigned numbers and for text length, built on a common base that adds a signal
 * for the verdict. Each class overrides validate, and the length check can also shorten text that
 * is too long through fixup.
 */
#pragma once

#include <QValidator>

// Announces each verdict so that a line edit can colour itself (tline_edit::setValidation).
class Validator : public QValidator
{
    Q_OBJECT

public:
    explicit Validator(QObject* parent = nullptr) : QValidator(parent) {}

signals:
    void validated(QValidator::State state);
};

class UIntValidator : public Validator
{
    Q_OBJECT

public:
    explicit UIntValidator(QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

    uint bottom() const { return m_bottom; }
    uint top() const { return m_top; }
    int base() const { return m_base; }

public slots:
    void setTop(uint top);
    void setBottom(uint bottom);
    void setRange(uint bottom, uint top);

private:
    quint32 m_bottom = 0;
    // Input is parsed as 64 bits, so 4294967296 compares as above this top instead of wrapping to
    // 0.
    quint32 m_top = 0xFFFFFFFFu;
    int m_base = 10;
};

// Maximum length in characters, or in bytes of the UTF-8 form.
class StringLengthValidator : public Validator
{
    Q_OBJECT

public:
    StringLengthValidator(int max_length, bool byte_mode, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

    int max_length() const { return m_max_length; }
    bool byte_mode() const { return m_byte_mode; }

private:
    int m_max_length;
    // In byte mode "я" costs 2 and "a" 1, so a limit of 3 takes "яa" but not "яя".
    bool m_byte_mode;
};
