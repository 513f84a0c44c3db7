#pragma once

#include <QString>

#include "core/device_error_text.h"
#include "device/widgets/device_page.h"

class Device;

namespace TeskUi {

// The connection of a board on a unit's port: the port, or false with the text to show.
bool boardPortOf(const Device* board, quint16& port, QString& error);

// A board page's read or, with the page's values, write action for the board on its unit's
// port; null with the text to show for a board under no port, or `unknownAction`'s internal
// error for another type.
template <class Action, class Page>
DeviceAction* boardPageAction(const Page& page, int type, int unknownAction, QString* error)
{
    quint16 port = 0;
    QString text;
    if (!boardPortOf(page.device(), port, text)) {
        if (error)
            *error = text;
        return nullptr;
    }
    switch (type) {
    case DevicePageActionType::Poll:
        return new Action(type, port);
    case DevicePageActionType::Write:
    case DevicePageActionType::WriteOnLeave: {
        auto* action = new Action(type, port);
        action->setParams(page.paramsFromWidgets());
        return action;
    }
    default:
        if (error)
            *error = internalErrorText(unknownAction);
        return nullptr;
    }
}

// What a finished action of the page's own shows: a read its values, a read or write the
// board's alarm; the page is then unchanged.
template <class Action, class Page>
void boardPageActionDone(Page& page, DeviceAction* action)
{
    const auto* own = dynamic_cast<const Action*>(action);
    if (!own)
        return;
    const int type = own->type();
    if (type == DevicePageActionType::Poll)
        page.showParams(own->params());
    else if (type != DevicePageActionType::Write && type != DevicePageActionType::WriteOnLeave)
        return;
    page.showAlarmState(own->alarmState());
    page.setChanged(false);
}

}  // namespace TeskUi
