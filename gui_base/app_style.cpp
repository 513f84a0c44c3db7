/*
 * Chooses the application's widget style and draws the check box of the default one. Names are
 * compared trimmed and in lower case, and a name that is unknown or that Qt cannot create falls
 * back to the default style. The menu offers the available styles plus a plain action that returns
 * to the default. Applying a style sets it on the application with its palette, then moves the
 * check to the matching action.
 */
#include "gui_base/app_style.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <algorithm>

#include "core/tree_text.h"

namespace {

// Must stay the normalized form of default_app_style_name(), since the menu finds the default's
// action by comparing this key with its data.
const char* const kDefaultKey = "cleanlookslight";

QString normalized(const QString& name)
{
    return name.trimmed().toLower();
}

// What the default look is drawn over: the toolkit's plain cross-platform style.
QStyle* base_style()
{
    QStyle* s = QStyleFactory::create(QStringLiteral("Fusion"));
    return s ? s : QStyleFactory::create(QStringLiteral("Windows"));
}

// The 13 x 13 check mark, one letter per pixel.
const QImage& check_mark_image()
{
    static const QImage image = [] {
        static const char* const rows[13] = {
            ".............", ".............", ".........ff..", "........fd...",
            ".......fb....", "..faf.gaf....", "..gaagcb.....", "...faaae.....",
            "....faa......", ".....bf......", ".....g.......", ".............",
            ".............",
        };
        QImage img(13, 13, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int y = 0; y < 13; ++y) {
            for (int x = 0; x < 13; ++x) {
                QRgb c = 0;
                switch (rows[y][x]) {
                case 'a': c = 0xFF373E44; break;
                case 'b': c = 0xFF444B52; break;
                case 'c': c = 0xFF575E65; break;
                case 'd': c = 0xFF727981; break;
                case 'e': c = 0xFF999EA0; break;
                case 'f': c = 0xFFABB0B2; break;
                case 'g': c = 0xFFBCC1C3; break;
                // This continue belongs to the x loop, so the pixel keeps the transparent fill.
                default: continue;
                }
                img.setPixel(x, y, c);
            }
        }
        return img;
    }();
    return image;
}

}  // namespace

const char* app_style_key()
{
    return "app_style";
}

QString default_app_style_name()
{
    return QStringLiteral("CleanlooksLight");
}

// Expects a normalized name: windows passes, Windows does not.
bool is_app_style_name(const QString& name)
{
    static const QStringList known{QStringLiteral("cleanlookslight"), QStringLiteral("windows"),
                                   QStringLiteral("windowsxp"), QStringLiteral("windowsvista"),
                                   QStringLiteral("plastique")};
    return known.contains(name);
}

// Null when Qt has no style of that name, as with windowsvista outside Windows. The caller owns
// the result.
QStyle* create_app_style(const QString& name)
{
    if (name == default_app_style_name() || name == QLatin1String(kDefaultKey))
        return new CleanlooksLiteStyle;
    return QStyleFactory::create(name);
}

QStringList available_app_styles()
{
    QStringList names{default_app_style_name()};
    // Styles Qt offers but is_app_style_name does not know, such as Fusion, are left out.
    for (const QString& key : QStyleFactory::keys())
        if (is_app_style_name(normalized(key)))
            names.append(key);
    return names;
}

CleanlooksLiteStyle::CleanlooksLiteStyle() : QProxyStyle(base_style()) {}

void CleanlooksLiteStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                        QPainter* painter, const QWidget* widget) const
{
    if (element != PE_IndicatorCheckBox || !option || !painter) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Item views draw their check boxes with other options; those keep the base look so that
    // a checkable tree item never loses its box.
    if (!qstyleoption_cast<const QStyleOptionButton*>(option)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->save();
    const QColor button = option->palette.color(QPalette::Button);
    // The frame's shade is a stronger, darker button colour: saturation 100 and value 200 become
    // 190 and 140, each capped at 255.
    const QColor dark = QColor::fromHsv(button.hue(),
                                        std::min(255, int(button.saturation() * 1.9)),
                                        std::min(255, int(button.value() * 0.7)));
    // The outline of drawRect covers one pixel more than the rectangle's width and height, so the
    // rectangle is shrunk to keep the frame inside option->rect.
    const QRect check = option->rect.adjusted(0, 0, -1, -1);
    if (option->state & State_Sunken)
        painter->fillRect(check, dark.lighter(130));
    else
        painter->fillRect(check, option->palette.base());
    QPen pen(dark.lighter(110), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(check);
    if (option->state & (State_On | State_Sunken | State_NoChange)) {
        const QImage& mark = check_mark_image();
        // A larger box gets the mark centred and unscaled: an 18 x 18 check puts it 2 pixels in.
        // Otherwise the mark is fitted to option->rect; when that is 13 x 13, check is 12 x 12 and
        // the mark lands pixel for pixel.
        if (mark.width() < check.width() || mark.height() < check.height()) {
            const int dx = (check.width() - mark.width()) / 2;
            const int dy = (check.height() - mark.height()) / 2;
            painter->drawImage(check.x() + dx, check.y() + dy, mark);
        } else {
            painter->drawImage(option->rect, mark);
        }
    }
    // Half-transparent window colour over the mark fades it to show a partly checked box; the
    // inset spares the frame.
    if (option->state & State_NoChange) {
        QColor window = option->palette.color(QPalette::Window);
        window.setAlpha(127);
        painter->fillRect(check.adjusted(1, 1, -1, -1), window);
    }
    painter->restore();
}

// The actions have the group as parent, so deleting it in the destructor frees them.
app_style_menu::app_style_menu() : m_group(new QActionGroup(nullptr))
{
    m_group->setExclusive(true);
    for (const QString& name : available_app_styles()) {
        QAction* a = new QAction(name, m_group);
        a->setCheckable(true);
        a->setData(normalized(name));
        if (name == default_app_style_name())
            a->setChecked(true);
    }
    QAction* separator = new QAction(m_group);
    separator->setSeparator(true);
    m_default = new QAction(m_group);
    // Not checkable, because it shares its data with the default style's own action, which is the
    // one to carry the check.
    m_default->setCheckable(false);
    m_default->setData(QString::fromLatin1(kDefaultKey));
    relang();
}

void app_style_menu::relang()
{
    m_default->setText(QObject::tr("По умолчанию"));
}

app_style_menu::~app_style_menu()
{
    delete m_group;
}

// Returns true only when the style changed, so an unknown name does nothing while the default is
// active.
bool app_style_menu::apply_app_style(const QString& requested)
{
    QString name = normalized(requested);
    if (!is_app_style_name(name))
        name = QString::fromLatin1(kDefaultKey);
    if (name == m_name)
        return false;
    QStyle* style = create_app_style(name);
    if (!style) {
        name = QString::fromLatin1(kDefaultKey);
        // Tested again because the name has just become the default, which may be active already.
        if (name == m_name)
            return false;
        style = create_app_style(name);
    }
    // setStyle() takes ownership of the style. Without a widget application nothing would, so it
    // is deleted, yet the name is still recorded below.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
    } else {
        delete style;
    }
    m_name = name;
    for (QAction* a : m_group->actions()) {
        // The group is exclusive, so checking this action unchecks the one before.
        if (a->isCheckable() && a->data().toString() == m_name) {
            a->setChecked(true);
            break;
        }
    }
    return true;
}

bool app_style_menu::apply_app_style_action(QAction* action)
{
    return action && apply_app_style(action->data().toString());
}

tree_node* app_style_menu::app_style_settings_node() const
{
    return tree_node_new(app_style_key(), m_name.toUtf8().constData());
}
