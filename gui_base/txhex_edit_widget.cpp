/*
 * Shows a byte array as an editable table and lets a dialog change its size, column count and
 * number formats. The data widget owns the bytes and the settings; the model holds only a pointer
 * to the bytes, so a cell edit writes straight into them and the dialog resizes the same array. A
 * byte is turned into text for display and editing, and typed text is parsed back in the same
 * format. New bytes or a new layout are normalized before the model is reset, because the view
 * learns of such a change only through that reset.
 */
#include "gui_base/txhex_edit_widget.h"

#include "gui_base/common_ops.h"
#include "gui_base/msgbox.h"
#include "gui_base/taction.h"
#include "gui_base/tcombobox.h"
#include "gui_base/tline_edit.h"
#include "gui_base/txhex_dec_edit.h"
#include "gui_base/txhex_edit_widget_p.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QSignalMapper>
#include <QVBoxLayout>

namespace {

constexpr int kSettingsAction = 1;
// Must stay in allowed_columns(), since normalize() uses it to replace a count missing from that
// list.
constexpr int kFallbackColumns = 8;

}  // namespace

const QList<int>& txhex_edit_settings::allowed_columns()
{
    static const QList<int> columns = {4,  5,  8,  10, 15, 16, 20, 24, 25,
                                       30, 32, 35, 40, 45, 48, 50, 60, 64};
    return columns;
}

// The limits are settled before the bytes are measured against them: with min_size 8, max_size 4
// and 6 bytes, max_size becomes 8 and the bytes are padded with zeros to 8. Bytes beyond max_size
// are cut off the end.
void txhex_edit_settings::normalize(QByteArray& bytes)
{
    if (params.max_size < params.min_size)
        params.max_size = params.min_size;
    if (quint64(bytes.size()) < params.min_size)
        bytes.resize(qsizetype(params.min_size), '\0');
    else if (quint64(bytes.size()) > params.max_size)
        bytes.resize(qsizetype(params.max_size));
    if (!allowed_columns().contains(columns))
        columns = kFallbackColumns;
    if (data_format != 2 && data_format != 10 && data_format != 16)
        data_format = 16;
    if (address_format != 10 && address_format != 16)
        address_format = 16;
}

QString txhexedit_format_byte(quint8 byte, int format)
{
    switch (format) {
    case 2: {
        // Padded to all eight bits so that the split after four always gives two full groups: 5
        // becomes "0000 0101".
        const QString bits = QStringLiteral("%1").arg(byte, 8, 2, QLatin1Char('0'));
        return bits.left(4) + QLatin1Char(' ') + bits.mid(4);
    }
    case 10: return QString::number(byte);
    // Only the digits are upper-cased, so the prefix keeps its small "x": 171 gives "0xAB".
    case 16: return QStringLiteral("0x") + QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    default: return QString();
    }
}

int txhexedit_parse_byte(const QString& text, int format)
{
    if (format != 2 && format != 10 && format != 16)
        return -1;
    QString digits = text;
    // Lets the grouped binary text "1010 0101" be read back as typed or as displayed.
    digits.remove(QLatin1Char(' '));
    if (format == 16 && (digits.startsWith(QLatin1String("0x")) || digits.startsWith(QLatin1String("0X"))))
        digits.remove(0, 2);
    // Also catches text that held only blanks or only the "0x" prefix.
    if (digits.isEmpty())
        return -1;
    int value = 0;
    for (const QChar c : digits) {
        const int d = digit_value_in_base(c, format);
        if (d < 0)
            return -1;
        value = value * format + d;
        // Testing after each digit keeps the value from overflowing on long input: it is at most
        // 255 before the next step. Decimal "256" reaches 25, then 256, and is refused.
        if (value > 255)
            return -1;
    }
    return value;
}

QString txhexedit_format_address(quint32 value, int format)
{
    if (format == 10)
        return QString::number(value);
    if (format != 16)
        return QString();
    // Width 0 means no padding, so large addresses take as many digits as they need: 0xFF gives
    // "0xFF", 0x100 gives "0x0100", 0x10000 gives "0x10000".
    const int width = value <= 0xFF ? 2 : value <= 0xFFFF ? 4 : 0;
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}

// The model.

txhexedit_model::txhexedit_model(QByteArray* bytes, int data_format, int address_format,
                                 int columns, QTableView* view)
    : QAbstractTableModel(view),
      m_bytes(bytes),
      m_data_format(data_format),
      m_address_format(address_format),
      m_columns(columns),
      m_view(view)
{
    reset(bytes, data_format, address_format, columns);
}

// The pointer is kept, not the bytes, so the array must outlive the model or the next reset.
void txhexedit_model::reset(QByteArray* bytes, int data_format, int address_format, int columns)
{
    beginResetModel();
    m_bytes = bytes;
    m_data_format = data_format;
    m_address_format = address_format;
    // rowCount() divides by the column count, so it must never be zero or negative.
    m_columns = columns > 0 ? columns : kFallbackColumns;
    endResetModel();
    // Comes last because the section width depends on the data format just stored.
    size_headers();
}

void txhexedit_model::size_headers()
{
    if (!m_view)
        return;
    const QFontMetrics fm(m_view->font());
    QHeaderView* vertical = m_view->verticalHeader();
    vertical->setDefaultSectionSize(fm.size(Qt::TextSingleLine, QStringLiteral("0")).height() * 5 / 4);
    vertical->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QHeaderView* horizontal = m_view->horizontalHeader();
    // Decimal shares the hexadecimal sample, as its three digits at most are shorter. The trailing
    // blank and the factor 3/2 leave room around the text.
    const QString sample = m_data_format == 2 ? QStringLiteral("0000 0000 ") : QStringLiteral("0x00 ");
    horizontal->setDefaultSectionSize(fm.size(Qt::TextSingleLine, sample).width() * 3 / 2);
    horizontal->setDefaultAlignment(Qt::AlignCenter);
}

qsizetype txhexedit_model::position(const QModelIndex& index) const
{
    if (!index.isValid() || !m_bytes)
        return -1;
    // With 20 bytes in 16 columns, row 1 column 3 is byte 19, while column 4 gives 20 and so -1.
    // The size is read afresh on each call.
    const qsizetype p = qsizetype(index.row()) * m_columns + index.column();
    return p < m_bytes->size() ? p : -1;
}

int txhexedit_model::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_bytes)
        return 0;
    // Rounds up so that a partly filled last row is counted: 20 bytes in 16 columns give (20 + 15)
    // / 16 = 2 rows, and no bytes give none.
    return int((m_bytes->size() + m_columns - 1) / m_columns);
}

int txhexedit_model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant txhexedit_model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const qsizetype p = position(index);
    switch (role) {
    // The editor starts from the displayed text, which setData() can parse back in the same
    // format.
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (p < 0)
            return QVariant();
        return txhexedit_format_byte(quint8(m_bytes->at(p)), m_data_format);
    case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
    // Paints the cells after the last byte gray, to set the unused end of the last row apart from
    // data.
    case Qt::BackgroundRole:
        if (p < 0)
            return m_gray;
        return QVariant();
    default: return QVariant();
    }
}

// Returns false and leaves the byte as it was for a cell beyond the data, empty text, or text that
// is no byte in the current format.
bool txhexedit_model::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole)
        return false;
    const qsizetype p = position(index);
    const QString text = value.toString();
    if (p < 0 || text.isEmpty())
        return false;
    const int byte = txhexedit_parse_byte(text, m_data_format);
    if (byte < 0)
        return false;
    (*m_bytes)[p] = char(byte);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant txhexedit_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A column header is the offset within a row and a row header the address of the row's first
    // byte, so their sum is the cell's address. With 16 columns, row 2 is headed 32, or "0x20".
    const quint64 number = orientation == Qt::Horizontal ? quint64(section)
                                                          : quint64(section) * quint64(m_columns);
    return txhexedit_format_address(quint32(number), m_address_format);
}

Qt::ItemFlags txhexedit_model::flags(const QModelIndex& index) const
{
    // Without flags the cells past the end can be neither selected nor edited.
    if (position(index) < 0)
        return Qt::NoItemFlags;
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

// The data widget.

txhex_edit_data_widget::txhex_edit_data_widget(const QByteArray& bytes,
                                               const txhex_edit_params& params, QWidget* parent)
    : ttableview(parent), m_bytes(bytes)
{
    m_settings.params = params;
    // Done before the model is built, so it starts with a size within the limits and an allowed
    // layout.
    m_settings.normalize(m_bytes);
    m_model = new txhexedit_model(&m_bytes, m_settings.data_format, m_settings.address_format,
                                  m_settings.columns, this);
    setModel(m_model);
}

txhex_edit_data_widget::~txhex_edit_data_widget()
{
    // The model is a child of this view and points into m_bytes. Left to QObject, it would be
    // deleted only after m_bytes is gone, so it is detached and deleted here first.
    setModel(nullptr);
    delete m_model;
}

// The parameter dialog.

txhex_edit_params_dlg::txhex_edit_params_dlg(const txhex_edit_settings& settings,
                                             QByteArray* bytes, QWidget* parent)
    : txdialog(parent), m_opened(settings), m_chosen(settings), m_bytes(bytes)
{
    setWindowTitle(QCoreApplication::translate("QObject", "Параметры редактирования данных"));
    create_layout();
}

QLayout* txhex_edit_params_dlg::main_layout()
{
    auto* grid = new QGridLayout();
    // Translates the label at run time; QT_TRANSLATE_NOOP at the calls only marks the literals for
    // the translation tools.
    auto add_row = [&](int row, const char* label, QWidget* control) {
        auto* l = new QLabel(QCoreApplication::translate("QObject", label), this);
        l->setBuddy(control);
        grid->addWidget(l, row, 0);
        grid->addWidget(control, row, 1);
    };

    m_size = new tline_edit(2, this);
    m_size->setObjectName(QStringLiteral("hex_size"));
    m_size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_size->setText(QStringLiteral("%1").arg(m_bytes ? m_bytes->size() : 0));
    m_size->setEnabled(m_opened.params.size_editable);
    add_row(0, QT_TRANSLATE_NOOP("QObject", "Размер данных (байт, dec)"), m_size);

    m_columns = new tcombobox(this);
    m_columns->setObjectName(QStringLiteral("hex_columns"));
    for (int n : txhex_edit_settings::allowed_columns())
        m_columns->addItem(QStringLiteral("%1").arg(n), n);
    m_columns->set_current_int_data(m_opened.columns);
    add_row(1, QT_TRANSLATE_NOOP("QObject", "Столбцов в строке (dec)"), m_columns);

    m_address = new txdig_format_box(false, m_opened.address_format, 0, this);
    m_address->setObjectName(QStringLiteral("hex_address_format"));
    add_row(2, QT_TRANSLATE_NOOP("QObject", "Формат представления адресов"), m_address);

    m_data = new txdig_format_box(false, m_opened.data_format, 0, this);
    m_data->setObjectName(QStringLiteral("hex_data_format"));
    add_row(3, QT_TRANSLATE_NOOP("QObject", "Формат представления данных"), m_data);
    return grid;
}

void txhex_edit_params_dlg::refuse(QWidget* field, const QString& text)
{
    field->setFocus(Qt::OtherFocusReason);
    MsgBox::error(this, text);
}

// All fields are checked before anything is changed, so a refusal leaves both the bytes and
// m_chosen untouched and the dialog open.
void txhex_edit_params_dlg::accept()
{
    if (m_columns->currentIndex() < 0)
        return refuse(m_columns, QCoreApplication::translate("QObject", "Выберите количество столбцов в строке"));
    const int columns = m_columns->current_data().toInt();
    if (m_address->currentIndex() < 0)
        return refuse(m_address, QCoreApplication::translate("QObject", "Выберите формат представления адресов"));
    if (m_data->currentIndex() < 0)
        return refuse(m_data, QCoreApplication::translate("QObject", "Выберите формат представления данных"));

    bool ok = false;
    const uint size = m_size->text().toUInt(&ok, 10);
    // Both limits are allowed values. Text that is empty, negative or no decimal number fails
    // through ok.
    if (!ok || size < m_opened.params.min_size || size > m_opened.params.max_size)
        return refuse(m_size, number_range_prompt_text(m_opened.params.min_size,
                                                       m_opened.params.max_size));
    const qsizetype current = m_bytes ? m_bytes->size() : 0;
    // Only shrinking loses data and needs the double confirmation, for instance from 100 bytes to
    // 60. Growing goes ahead unasked and appends zeros.
    if (qsizetype(size) < current &&
        !txuser_io::confirm_twice(
            this,
            QCoreApplication::translate("QObject", "Данные, выходящие за границу %1 байт, будут утеряны.\nВсё равно продолжить?")
                .arg(size),
            true))
        return;
    if (m_bytes && qsizetype(size) != current)
        m_bytes->resize(qsizetype(size), '\0');

    m_chosen.columns = columns;
    m_chosen.address_format = m_address->current_data().toInt();
    m_chosen.data_format = m_data->current_data().toInt();
    txdialog::accept();
}

// The editor.

txhex_edit_widget::txhex_edit_widget(const QByteArray& bytes, const txhex_edit_params& params,
                                     QWidget* parent)
    : twidget(parent), m_data(new txhex_edit_data_widget(bytes, params, this))
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new ttoolbar(this);
    bar->setIconSize(QSize(16, 16));
    auto* action = new taction(QIcon(QStringLiteral(":/gui_base/settings")),
                               QCoreApplication::translate("QObject", "Параметры редактирования данных"), this);
    action->setObjectName(QStringLiteral("hex_settings_action"));
    bar->addAction(action);
    // The mapper turns the action's trigger into its number, which on_action() tests; another
    // action needs its own number and a branch there.
    auto* mapper = new QSignalMapper(this);
    connect(action, &QAction::triggered, mapper, qOverload<>(&QSignalMapper::map));
    mapper->setMapping(action, kSettingsAction);
    connect(mapper, &QSignalMapper::mappedInt, this, &txhex_edit_widget::on_action);
    layout->addWidget(bar);
    layout->addWidget(m_data);
}

QByteArray txhex_edit_widget::data() const
{
    // Returns the bytes by value, so later cell edits don't reach the caller's array.
    return m_data->bytes();
}

void txhex_edit_widget::set_data(const QByteArray& bytes)
{
    txhex_edit_settings& s = m_data->settings();
    m_data->bytes() = bytes;
    // The model already points at these bytes, so the reset has to follow once their size is
    // final.
    s.normalize(m_data->bytes());
    m_data->hex_model()->reset(&m_data->bytes(), s.data_format, s.address_format, s.columns);
}

void txhex_edit_widget::on_action(int id)
{
    if (id != kSettingsAction)
        return;
    txhex_edit_settings& s = m_data->settings();
    // Taken before the dialog opens, because accepting it resizes these very bytes and the old
    // size could not be told afterwards.
    const qsizetype size_before = m_data->bytes().size();
    txhex_edit_params_dlg dlg(s, &m_data->bytes(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const txhex_edit_settings& chosen = dlg.chosen();
    // Nothing changed, so the reset is skipped; it would make the view drop its selection and
    // current cell.
    if (chosen.data_format == s.data_format && chosen.address_format == s.address_format &&
        chosen.columns == s.columns && m_data->bytes().size() == size_before)
        return;
    s.normalize(m_data->bytes());
    // Takes the formats from the dialog directly, as the settings receive them only below. From
    // there set_data() and the next dialog pick them up.
    m_data->hex_model()->reset(&m_data->bytes(), chosen.data_format, chosen.address_format,
                               chosen.columns);
    // The limits stay the editor's own.
    s.data_format = chosen.data_format;
    s.address_format = chosen.address_format;
    s.columns = chosen.columns;
}
