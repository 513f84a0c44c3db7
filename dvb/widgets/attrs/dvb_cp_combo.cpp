/*
 * Rebuilds a combo box as a choice of code pages, each entry carrying its id.
 */
#include "dvb/widgets/attrs/dvb_cp_combo.h"

#include <QComboBox>
#include <QCoreApplication>

#include "dvb/text/dvb_text.h"

void dvb_cp_fill_combo(QComboBox* box, bool with_auto, int selected_id)
{
    if (!box)
        return;
    box->clear();
    if (with_auto)
        box->addItem(QCoreApplication::translate("tdvb_cp", "Выбрать автоматически"),
                     dvb_cp_id_auto);
    for (const tdvb_cp* cp : dvb_cp_list())
        box->addItem(cp->name(), cp->id());
    // An id not in the list gives -1, which leaves nothing selected.
    box->setCurrentIndex(box->findData(selected_id));
}
