#pragma once

class QComboBox;

// Refills the box: "Выбрать автоматически" (dvb_cp_id_auto) first when asked, then every code
// page in list order with its id as item data; the entry of selected_id is current, or none.
void dvb_cp_fill_combo(QComboBox* box, bool with_auto, int selected_id);
