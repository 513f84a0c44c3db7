#pragma once

#include <QProxyStyle>
#include <QString>
#include <QStringList>

class QAction;
class QActionGroup;
struct tree_node;

// The application's look: a style chosen by name, kept in the application settings under
// "app_style". Names are stored and compared in lower case without surrounding blanks.

const char* app_style_key();
// "CleanlooksLight"
QString default_app_style_name();
// One of the known names, exactly (callers pass lower case).
bool is_app_style_name(const QString& name);
// A new style of that name, or none when the platform has no such style.
QStyle* create_app_style(const QString& name);
// "CleanlooksLight" first, then the platform's styles whose names are known, in its order.
QStringList available_app_styles();

// The default look: the platform's plain style with a check-box indicator of its own.
class CleanlooksLiteStyle : public QProxyStyle
{
    Q_OBJECT

public:
    CleanlooksLiteStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// The current style and the exclusive group of style actions the Style menu shows.
class app_style_menu
{
public:
    app_style_menu();
    ~app_style_menu();
    app_style_menu(const app_style_menu&) = delete;
    app_style_menu& operator=(const app_style_menu&) = delete;

    // Makes the named style the application's (unknown and empty names give the default);
    // false when nothing changed.
    bool apply_app_style(const QString& name);
    bool apply_app_style_action(QAction* action);
    // A new node "app_style" holding the current name; the caller owns it.
    tree_node* app_style_settings_node() const;

    QString current_name() const { return m_name; }
    QActionGroup* action_group() const { return m_group; }
    QAction* default_action() const { return m_default; }
    // Sets the default action's text in the current language.
    void relang();

private:
    QString m_name;
    QActionGroup* m_group;
    QAction* m_default;
};
