#pragma once

#include <QLineEdit>
#include <QTextEdit>
#include <QValidator>

// The base of every line edit: a width class scales the preferred width (0 half ... 5 double).
class tline_edit : public QLineEdit
{
    Q_OBJECT

public:
    explicit tline_edit(QWidget* parent = nullptr);
    tline_edit(int width_class, QWidget* parent = nullptr);
    tline_edit(const QString& text, QWidget* parent = nullptr);

    void set_width_class(int width_class);
    int width_class() const { return m_width_class; }

    bool is_blank() const;
    // No textChanged/textEdited: the caller is the program, not the user.
    void set_text_silently(const QString& text);

    QSize sizeHint() const override;

    static int scaled_width(int width, int width_class);

public slots:
    void setValidation(QValidator::State state);

private:
    int m_width_class = 2;
};

// IPv4 address or subnet mask.
class tip_edit : public tline_edit
{
    Q_OBJECT

public:
    explicit tip_edit(QWidget* parent = nullptr, int width_class = 2);

    void set_address(quint32 address);
    quint32 address(bool* ok = nullptr) const;

    QString invalid_address_text() const;
    QString invalid_mask_text() const;

    static quint32 parse_address(const QString& text, bool* ok);
};

// 48-bit MAC address.
class tmac_edit : public tline_edit
{
    Q_OBJECT

public:
    explicit tmac_edit(QWidget* parent = nullptr, int width_class = 2);

    void set_mac(quint64 mac);
    quint64 mac(bool* ok = nullptr) const;

    QString invalid_mac_text() const;

    static quint64 parse_mac(const QString& text, bool* ok);
    static QString mac_text(quint64 mac);
};

class ttext_edit : public QTextEdit
{
    Q_OBJECT

public:
    explicit ttext_edit(QWidget* parent = nullptr) : QTextEdit(parent) {}
};
