#pragma once

#include "gui_base/tstring_list_delegate.h"

#include <QMap>
#include <QString>

#include <memory>

class QFont;

namespace EpgUi {

// The channels of a loaded source as the link table offers them: the captions with their
// internal ids, the choice list of the channel column and the width its widest caption asks.
// A large file has thousands of channels, so this is made once per source, on any thread (the
// load thread makes it as the file loads), and copies share it.
class EpgChannelChoices
{
public:
    EpgChannelChoices() = default;
    // Only captions with a text and an id other than 0 are offered; the width is measured in
    // `font`.
    EpgChannelChoices(const QMap<QString, int>& captions, const QFont& font);

    bool isEmpty() const { return captions().isEmpty(); }
    const QMap<QString, int>& captions() const;
    const tstring_list& list() const;
    // The caption of an id, the last in caption order when several have it; empty for none.
    QString caption(quint32 id) const;
    // The widest offered caption with its margins in `font`, 0 without any; measured again only
    // when `font` is not the one the choices were made in.
    int widest(const QFont& font) const;

    // Lets go of this copy; when it is the last, the lists are freed off the GUI thread.
    static void release(EpgChannelChoices&& choices);

private:
    struct Data;
    std::shared_ptr<const Data> d;
};

}  // namespace EpgUi
