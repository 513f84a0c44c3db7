/*
 * Prepares the channel captions of a loaded source for choosing and for lookup by id, and shares
 * the result between copies through a pointer to constant data. An object made by default has no
 * data, and its methods answer with empty lists, an empty caption or a width of 0. The measured
 * width is stored with the font it was taken in, so that it can be reused.
 */
#include "epg/pages/epg_channel_choices.h"

#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <QThreadPool>

#include <algorithm>

namespace EpgUi {

namespace {

int widest_in(const tstring_list& list, const QFont& font)
{
    const QFontMetrics metrics(font);
    const int margin = 4 * metrics.averageCharWidth();
    int widest = 0;
    for (auto it = list.names.cbegin(); it != list.names.cend(); ++it)
        widest = std::max(widest, metrics.horizontalAdvance(it.key()) + margin);
    return widest;
}

// What the width was measured in: the font's description, its families and its resolution.
struct font_key
{
    QString description;
    QStringList families;
    qreal dpi = 0;

    explicit font_key(const QFont& font)
        : description(font.key()), families(font.families()), dpi(QFontMetricsF(font).fontDpi())
    {
    }
    bool operator==(const font_key& o) const { return description == o.description && families == o.families && dpi == o.dpi; }
};

}  // namespace

struct EpgChannelChoices::Data
{
    Data(const QMap<QString, int>& captions, const QFont& font) : captions(captions), measured_in(font)
    {
        QMap<QString, QVariant> offered;
        for (auto it = captions.cbegin(); it != captions.cend(); ++it) {
            // The lookup by id takes the entries not offered as well, so caption() can still
            // answer for them. Later captions replace earlier ones of the same id.
            if (!it.key().isEmpty() && it.value() != 0)
                offered.insert(it.key(), quint32(it.value()));
            by_id.insert(quint32(it.value()), it.key());
        }
        list = tstring_list(offered);
        widest = widest_in(list, font);
    }

    QMap<QString, int> captions;
    tstring_list list;
    QMap<quint32, QString> by_id;
    font_key measured_in;
    int widest = 0;
};

EpgChannelChoices::EpgChannelChoices(const QMap<QString, int>& captions, const QFont& font)
    : d(std::make_shared<const Data>(captions, font))
{
}

const QMap<QString, int>& EpgChannelChoices::captions() const
{
    // Static because a reference is returned; it must outlive the call.
    static const QMap<QString, int> none;
    return d ? d->captions : none;
}

const tstring_list& EpgChannelChoices::list() const
{
    static const tstring_list none;
    return d ? d->list : none;
}

QString EpgChannelChoices::caption(quint32 id) const
{
    return d ? d->by_id.value(id) : QString();
}

int EpgChannelChoices::widest(const QFont& font) const
{
    if (!d)
        return 0;
    // A width measured for another font is not stored: the data is constant and may be shared with
    // copies in other threads.
    return d->measured_in == font_key(font) ? d->widest : widest_in(d->list, font);
}

void EpgChannelChoices::release(EpgChannelChoices&& choices)
{
    // Taken out first, so this object is empty on return whatever happens next. A count of 1 then
    // means no other copy is left, and the lists are freed with the task's closure; otherwise only
    // this reference goes.
    std::shared_ptr<const Data> data = std::move(choices.d);
    if (data && data.use_count() == 1)
        QThreadPool::globalInstance()->start([data = std::move(data)] {});
}

}  // namespace EpgUi
