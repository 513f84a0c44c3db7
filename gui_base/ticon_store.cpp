/*
 * Loads the icons and pixmaps built into the Qt resources once, when the shared instance is first
 * used, and hands them out by name. The constructor strips the resource names down to keys,
 * gathers the sizes of an icon under one key, then composes further icons from those pieces and
 * reads the fallback. Later lookups only read the results, and an unknown name gives a null icon
 * or pixmap.
 */
#include "gui_base/ticon_store.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>

ticon_store& ticon_store::instance()
{
    // Built on the first call, which must come after the QGuiApplication exists because the
    // constructor creates pixmaps.
    static ticon_store store;
    return store;
}

ticon_store::ticon_store()
{
    const QDir root(QStringLiteral(":/"));
    // Two-digit sizes only: the name filter lists them, the expression confirms the form.
    const QRegularExpression form(QStringLiteral("^icon_.+-[0-9]+$"),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression affixes(QStringLiteral("(^icon_)|(-[0-9]+$)"));
    for (const QString& entry : root.entryList({QStringLiteral("icon_*-[0-9][0-9]")})) {
        if (!form.match(entry).hasMatch())
            continue;
        QPixmap pixmap;
        if (!pixmap.load(QStringLiteral(":/") + entry))
            continue;
        // Names that differ only in size share a key: icon_query-16 and icon_query-32 would both
        // give "query", and the second picture joins the first one's icon.
        QString key = entry;
        key.remove(affixes);
        auto it = m_icons.find(key);
        if (it == m_icons.end())
            m_icons.insert(key, QIcon(pixmap));
        else
            it->addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    }
    const QRegularExpression prefix(QStringLiteral("^pixmap_"));
    for (const QString& entry : root.entryList({QStringLiteral("pixmap_*")})) {
        QPixmap pixmap;
        if (!pixmap.load(QStringLiteral(":/") + entry))
            continue;
        QString key = entry;
        key.remove(prefix);
        m_pixmaps.insert(key, pixmap);
    }

    // Scrambled services: the service icon with the key beside it.
    const QPixmap key = m_pixmaps.value(QStringLiteral("key"));
    // Needs both loops above to have run; without the key picture no scrambled icons are made, and
    // icon() returns a null icon for them.
    if (!key.isNull()) {
        for (const char* service : {"tv_service", "radio_service", "unknown_service"}) {
            const QString name = QString::fromLatin1(service);
            auto it = m_icons.constFind(name);
            if (it == m_icons.constEnd())
                continue;
            const QPixmap picture = it->pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off);
            if (picture.isNull())
                continue;
            // The 36 pixels are 16 for the service picture, a gap of 4, and 16 for the key from x
            // = 20.
            QPixmap canvas(36, 16);
            // A new pixmap has undefined contents, so it is cleared to full transparency before
            // drawing.
            canvas.fill(QColor(255, 255, 255, 0));
            QPainter painter(&canvas);
            painter.setBackgroundMode(Qt::TransparentMode);
            painter.drawPixmap(0, 0, picture);
            painter.drawPixmap(20, 0, key);
            // The painter must release the canvas before it is copied into an icon.
            painter.end();
            m_icons.insert(QStringLiteral("%1%2").arg(name, QStringLiteral("_scrambled")),
                           QIcon(canvas));
        }
    }

    // The fallback icon: every image of a multi-image resource, when one is built in.
    QImageReader reader(QStringLiteral(":/elephant"));
    do {
        const QImage image = reader.read();
        // In a do-while loop, continue goes to the condition, so an unreadable image is skipped
        // and the next one is still tried. A missing resource ends the loop there and leaves the
        // fallback empty.
        if (image.isNull())
            continue;
        const QPixmap pixmap = QPixmap::fromImage(image);
        if (!pixmap.isNull())
            m_fallback.addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    } while (reader.jumpToNextImage());
}

QIcon ticon_store::icon(const QString& name) const
{
    return m_icons.value(name);
}

QPixmap ticon_store::pixmap(const QString& name) const
{
    return m_pixmaps.value(name);
}

QIcon ticon_store::std_icon(int id) const
{
    switch (id) {
    // A transparent icon takes up the room of a real one, unlike the null icon returned for an
    // unknown id.
    case 0: {
        QPixmap blank(16, 16);
        blank.fill(QColor(255, 255, 255, 0));
        return QIcon(blank);
    }
    case 1:
        return m_fallback;
    case 2:
        return icon(QStringLiteral("default"));
    case 3:
        return icon(QStringLiteral("query_device_yellow"));
    case 4:
        return icon(QStringLiteral("load_device_yellow"));
    case 5:
        return icon(QStringLiteral("input_arrow"));
    case 6:
        return icon(QStringLiteral("output_arrow"));
    case 7:
        return icon(QStringLiteral("info_action"));
    case 8:
        // Loaded by path because the constructor lists only the top level of the resources, so the
        // maps do not hold this picture or the next.
        return QIcon(QStringLiteral(":/gui_base/semaphore_green"));
    case 9:
        return QIcon(QStringLiteral(":/gui_base/semaphore_red"));
    default:
        return {};
    }
}
