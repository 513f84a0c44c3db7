#pragma once

#include <QString>

class QWidget;

// The exception family: thrown by value, caught by reference.
class Exception
{
public:
    explicit Exception(const QString& message) : m_message(message) {}
    virtual ~Exception() = default;
    virtual QString message() const { return m_message; }

protected:
    QString m_message;
};

class CodeException : public Exception
{
public:
    CodeException(const QString& message, int code) : Exception(message), code(code) {}
    int code;
};

// A refused input: the dialog that catches it focuses `widget` (may be null).
class GuiException : public Exception
{
public:
    GuiException(const QString& message, QWidget* widget) : Exception(message), widget(widget) {}
    QWidget* widget;
};

class DetailedException : public CodeException
{
public:
    DetailedException(const QString& message, int code, const QString& detail)
        : CodeException(message, code), detail(detail)
    {
    }
    QString detail;
};
