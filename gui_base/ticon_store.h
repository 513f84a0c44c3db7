#pragma once

#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QString>

// The icons and small pictures of the built-in resources, by name: ":/icon_<name>-<NN>" is one
// size of icon <name>, ":/pixmap_<name>" a pixmap. Built on first use; GUI thread only.
class ticon_store
{
public:
    static ticon_store& instance();

    // Null when no resource has that name.
    QIcon icon(const QString& name) const;
    QPixmap pixmap(const QString& name) const;
    // The program's fixed icons by number; null for an unknown number.
    QIcon std_icon(int id) const;

    QStringList icon_names() const { return m_icons.keys(); }

private:
    ticon_store();

    QMap<QString, QIcon> m_icons;
    QMap<QString, QPixmap> m_pixmaps;
    QIcon m_fallback;
};
