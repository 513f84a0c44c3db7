/*
 * Turns the numeric code of a failed check into text for the user, and holds the PID range checks
 * that produce some of those codes. A factory receives a code with the tree items or limits
 * concerned and words the codes it knows; for others the message stays empty and text() falls back
 * to a general sentence. PID messages first build an s_pid_origin, which collects programme name,
 * input and both PIDs from a row, and then combine its phrases. setText() adds advice chosen
 * through errorSeverity(), so the code must be set before the text.
 */
#include "output/checks/check_messages.h"

#include "core/dvb_pid.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/txdvb_desc.h"
#include "output/tree/dvb_tree_item.h"
#include "output/tree/streamer_output_items.h"

namespace {


QString pidText(uint16_t pid)
{
    return xdvb_format_pid(pid);
}

}  // namespace

QString CheckErrorMessage::text() const
{
    // An empty message means that no factory had wording for this code, so only success or failure
    // can be told.
    if (!message.isEmpty())
        return message;
    return code ? tr("Операция завершена с ошибкой.") : tr("Операция завершена успешно.");
}

void CheckErrorMessage::setText(const QString& body)
{
    message = body + QLatin1Char('\n') + Checks::errorAdvice(code);
}

namespace Checks {

int errorSeverity(int code)
{
    // Unlisted codes count as 1, so a new code gets the general advice until it is added here. For
    // example, 18 (bad output PID) gives 3 and the remapping advice, while 17 (bad input PID)
    // falls to 1.
    switch (code) {
    case 0: return 0;
    case 13: return 4;
    case 14:
    case 15:
    case 16: return 2;
    case 18:
    case 19:
    case 21: return 3;
    default: return 1;
    }
}

QString errorAdvice(int code)
{
    switch (errorSeverity(code)) {
    case 0: return {};
    case 2: return CheckErrorMessage::tr("Выполните переназначение программ.");
    case 3: return CheckErrorMessage::tr("Выполните переназначение PID-ов.");
    // Severities 1 and 4 both end here and share one text.
    default: return CheckErrorMessage::tr("Исправьте ошибку.");
    }
}

}  // namespace Checks

int s_output_pid::lowerBound() const
{
    // A missing item gets the stricter bound of 32, though both validators return 2 before they
    // would use it.
    return item && item->type() == ExpairType ? 0 : 32;
}

int s_output_pid::validate(int highestInput) const
{
    if (!item)
        return 2;
    // The output side is tested first, so a record with both PIDs wrong reports 18, not 17. Output
    // PID 31 fails for an elementary stream but passes the lower bound for an ExpairType row.
    if (pid < lowerBound() || !dvb_pid_is_usable(pid))
        return 18;
    return validateInput(highestInput);
}

int s_output_pid::validateInput(int highestInput) const
{
    if (!item)
        return 2;
    // The index is zero-based and highestInput is itself allowed: with 3, input 3 passes and 4
    // returns 4. Other negative values become huge when unsigned and fail too; -1 is tested apart
    // because it would equal a highestInput of -1 after the conversion.
    if (in == -1 || uint32_t(in) > uint32_t(highestInput))
        return 4;
    if (ipid < lowerBound() || !dvb_pid_is_usable(ipid))
        return 17;
    return 0;
}

s_pid_origin::s_pid_origin(QTreeWidgetItem* item)
{
    // The defaults remain for a null item: type 0 and no owner, which the text methods word as
    // unknown.
    if (!item)
        return;
    type = item->type();
    const auto* dvb = DvbTreeItem::cast(item);
    const DvbProgrammeItem* programme = dvb ? dvb->programme() : nullptr;
    // A row that is not a DvbTreeItem has no programme of its own, so the name and parameters come
    // from the parent's programme.
    if (!dvb && item->parent()) {
        if (const DvbTreeItem* above = DvbTreeItem::cast(item->parent()))
            programme = above->programme();
    }
    if (programme)
        programmeName = programme->serviceName();
    switch (type) {
    case PmtType:
    case PcrType:
        owner = item;
        // Without a programme the owner is still set, while both PIDs stay at the null PID and the
        // input at 0.
        if (programme) {
            const s_program_params& p = programme->params();
            ipid = type == PmtType ? p.ipmt_p : p.ipcr_p;
            pid = type == PmtType ? p.pmt_p : p.pcr_p;
            in = p.in;
        }
        break;
    case ElementaryStreamType:
        owner = item;
        if (const auto* es = dynamic_cast<const ElementaryStreamItem*>(item)) {
            ipid = es->params().ipid;
            pid = es->params().pid;
            in = es->params().in;
        }
        break;
    case ExpairType:
        owner = item;
        if (const auto* pair = dynamic_cast<const ExpairItem*>(item)) {
            const s_ex_pidpair p = pair->params();
            ipid = p.ipid;
            pid = p.pid;
            in = p.in;
        }
        break;
    case txdvb_type_xdesc_detail: {
        // The row is a detail line of a descriptor, so the descriptor is read from its parent.
        // CheckingProc::enterDescriptor passes such a child row for this purpose.
        auto* descItem = dynamic_cast<DescriptorItem*>(item->parent());
        // The programme is preferred as owner; the descriptor's row stands in when there is none,
        // for instance outside a programme.
        owner = programme ? static_cast<QTreeWidgetItem*>(const_cast<DvbProgrammeItem*>(programme)) : descItem;
        if (!programme)
            programmeName = tr("Неизвестная программа");
        const txdvb_desc* desc = descItem ? descItem->descriptor() : nullptr;
        uint16_t caPid = dvb_null_pid;
        // The input PID comes from the descriptor's source reference and the output PID from its
        // CA data. If parsing fails, caKind stays 0 and the texts fall back to the plain ECM
        // wording.
        if (desc && desc->is_valid() && desc->parse_ca(nullptr, &caPid, nullptr)) {
            caKind = desc->context();
            ipid = desc->pid_ref().pid;
            pid = caPid;
            in = desc->pid_ref().input_index;
        }
        break;
    }
    default: break;
    }
}

QString s_pid_origin::shortText() const
{
    switch (type) {
    case txdvb_type_xdesc_detail:
        // These kinds are worded with the programme name; kind 4 is worded as EMM in the CAT, and
        // the rest as ECM without a name.
        if (caKind == 1 || caKind == 2 || caKind == 16)
            return QStringLiteral("\"%1\": ECM").arg(programmeName);
        if (caKind == 4)
            return QStringLiteral("CAT: EMM");
        return QStringLiteral("ECM");
    case PmtType: return QStringLiteral("\"%1\": PMT").arg(programmeName);
    case PcrType: return QStringLiteral("\"%1\": PCR").arg(programmeName);
    case ElementaryStreamType: return tr("\"%1\": элементарный поток").arg(programmeName);
    case ExpairType: return tr("Unmapped-PID");
    default: return tr("Неизвестно");
    }
}

QString s_pid_origin::originText() const
{
    switch (type) {
    case txdvb_type_xdesc_detail:
        if (caKind == 1 || caKind == 2 || caKind == 16)
            return QStringLiteral("PID ECM программы \"%1\"").arg(programmeName);  // untranslated
        if (caKind == 4)
            return QStringLiteral("PID EMM %1").arg(pidText(pid));
        return QStringLiteral("PID ECM %1").arg(pidText(pid));
    case PmtType: return tr("PID PMT программы \"%1\"").arg(programmeName);
    case PcrType: return tr("PID PCR программы \"%1\"").arg(programmeName);
    case ElementaryStreamType: return tr("PID элементарного потока программы \"%1\"").arg(programmeName);
    case ExpairType: return tr("Unmapped-PID");
    default: return tr("Неизвестно");
    }
}

QString s_pid_origin::mappingText() const
{
    // The owner serves as the sign that the constructor recognised the row, since a default PID
    // would otherwise be printed as if it were real.
    if (!owner)
        return tr("Неизвестно");
    // Passing both strings in one arg() call keeps a "%2" inside a programme name from being taken
    // for a placeholder.
    return QStringLiteral("%1 :=> %2").arg(shortText(), pidText(pid));
}

QString s_pid_origin::locatedText() const
{
    switch (type) {
    case txdvb_type_xdesc_detail:
    case PcrType:
    case ElementaryStreamType:
    case ExpairType:
        // Inputs are counted from 0 in the records and from 1 in messages, so in = 0 is shown as
        // input 1.
        return tr("%1, вход %2, входной PID %3").arg(shortText(), QString::number(in + 1), pidText(ipid));
    case PmtType: return shortText();
    default: return tr("Неизвестно");
    }
}

CheckErrorMessage CheckOutputStreamErrorMessage::fromOutputStream(int code, QTreeWidgetItem* stream)
{
    CheckErrorMessage m(code);
    const DvbTreeItem* item = DvbTreeItem::cast(stream);
    // Only code 13 needs the stream's title. Any other code, or a row that fails the cast, returns
    // with the code alone.
    if (code == 13 && item)
        m.setText(tr("Выходной поток \"%1\" не сконфигурирован.").arg(item->title()));
    return m;
}

CheckErrorMessage CheckProgrammeErrorMessage::fromProgramme(int code, QTreeWidgetItem* programme)
{
    CheckErrorMessage m(code);
    const auto* p = dynamic_cast<const DvbServiceItem*>(programme);
    // Number 0 lies outside the range shown, which runs from 1 to the 16-bit maximum 65535.
    if ((code == 14 || code == 15) && p)
        m.setText(tr("Недопустимый номер программы %1.\nДопустимые значения для номеров программ - диапазон "
                     "[%2..%3].")
                      .arg(xdvb_format_prg_num(p->programmeNumber()), xdvb_format_prg_num(1),
                           xdvb_format_prg_num(65535)));
    return m;
}

CheckErrorMessage CheckProgrammeErrorMessage::fromProgrammePair(int code, QTreeWidgetItem* first,
                                                                QTreeWidgetItem* second)
{
    CheckErrorMessage m(code);
    const auto* a = dynamic_cast<const DvbProgrammeItem*>(first);
    const auto* b = dynamic_cast<const DvbProgrammeItem*>(second);
    // Under code 16 both programmes carry the same number, so the first one's is enough for the
    // text.
    if (code == 16 && a && b)
        m.setText(tr("Программам\n\"%1\"\nи\n\"%2\"\nназначен один и тот же номер %3.")
                      .arg(a->serviceName(), b->serviceName(), xdvb_format_prg_num(a->programmeNumber())));
    return m;
}

QString CheckPidErrorMessage::rangeText(int lowerBound)
{
    // The upper end is the same for every kind of item; only the lower end varies, 32 or 0.
    return tr("Допустимые значения для PID-ов - диапазон [%1..%2].")
        .arg(pidText(uint16_t(lowerBound)), pidText(dvb_highest_pid));
}

CheckErrorMessage CheckPidErrorMessage::fromItem(int code, QTreeWidgetItem* item)
{
    CheckErrorMessage m(code);
    if (!item)
        return m;
    const s_pid_origin o(item);
    // Must match s_output_pid::lowerBound(), or the message would name another range than the one
    // the check applied.
    const int lower = item->type() == ExpairType ? 0 : 32;
    switch (code) {
    case 17: m.setText(tr("Недопустимый входной %1.\n%2").arg(o.originText(), rangeText(lower))); break;
    case 18: m.setText(tr("Недопустимый выходной %1.\n%2").arg(o.originText(), rangeText(lower))); break;
    case 22:
        m.setText(tr("Элементарный поток (вход %1, входной PID %2)\nне может одновременно входить в список "
                     "unmapped-PID-ов\nи в основную структуру выходного потока.")
                      .arg(o.in + 1)
                      .arg(pidText(o.ipid)));
        break;
    default: break;
    }
    return m;
}

CheckErrorMessage CheckPidErrorMessage::fromItemPair(int code, QTreeWidgetItem* first, QTreeWidgetItem* second)
{
    CheckErrorMessage m(code);
    if (!first || !second)
        return m;
    const s_pid_origin a(first);
    const s_pid_origin b(second);
    switch (code) {
    case 19:
    case 23:
        // The clash is over one output PID, so it is taken from the first item, while
        // locatedText() tells the two sources apart.
        m.setText(tr("Нескольким составляющим выходного потока\n%1\n%2\nне может быть назначен один и тот же "
                     "выходной PID %3.")
                      .arg(a.locatedText(), b.locatedText(), pidText(a.pid)));
        break;
    case 20:
        m.setText(tr("Обнаружено дублирование потоков: \n%1.")
                      .arg(QStringLiteral("%1 :=> %2\n%3 :=> %4")
                               .arg(a.locatedText(), pidText(a.pid), b.locatedText(), pidText(b.pid))));
        break;
    case 21:
        // Both items share one input stream, so input and input PID are taken from the first; the
        // two mappings then show the differing targets. The chained arg() calls fill the lowest
        // free marker, so the input takes %1 and the three strings take %2 to %4.
        m.setText(tr("Входной поток (вход %1, входной PID %2)\nне может быть преобразован в несколько.\n%3\n%4")
                      .arg(a.in + 1)
                      .arg(pidText(a.ipid), a.mappingText(), b.mappingText()));
        break;
    default: break;
    }
    return m;
}

CheckErrorMessage CheckLimitsErrorMessage::make(int code, const s_check_limits& limits, int value)
{
    CheckErrorMessage m(code);
    // Fills the lowest marker first, so %1 is the limit and %2 the count found: a limit of 8 and a
    // value of 10 read as allowed 8, found 10. Translations must keep that numbering.
    const auto exceeded = [&m, value](const QString& what, int allowed) {
        m.setText(what.arg(allowed).arg(value));
    };
    switch (code) {
    case 4:
        // Here value is a zero-based input index, not a count: index 4 with maxInputs 4 is shown
        // as input 5 with the range [1..4]. With at most one input a range would tell nothing, so
        // it is left out.
        if (limits.maxInputs <= 1)
            m.setText(tr("Недопустимый номер входа %1.").arg(value + 1));
        else
            m.setText(tr("Недопустимый номер входа %1.\nНомер входа должен быть в диапазоне [%2..%3].")
                          .arg(value + 1)
                          .arg(1)
                          .arg(limits.maxInputs));
        break;
    case 5:
        exceeded(tr("Превышено ограничение на максимальное количество программ:\nразрешено: %1, найдено: %2"),
                 limits.maxProgrammes);
        break;
    case 6:
        exceeded(tr("Превышено ограничение на максимальное количество программ в выходном потоке:\nразрешено: %1, "
                    "найдено: %2"),
                 limits.maxProgrammesPerStream);
        break;
    case 7:
        exceeded(tr("Превышено ограничение на максимальное количество выходных потоков:\nразрешено: %1, найдено: "
                    "%2"),
                 limits.maxOutputStreams);
        break;
    case 8:
        exceeded(tr("Превышено ограничение на максимальное количество PID-ов:\nразрешено: %1, найдено: %2"),
                 limits.maxPids);
        break;
    case 9:
        exceeded(tr("Превышено ограничение на максимальное количество PID-ов в выходном потоке:\nразрешено: %1, "
                    "найдено: %2"),
                 limits.maxPidsPerStream);
        break;
    case 10:
        exceeded(tr("Превышено ограничение на максимальное количество PID-ов с одного входа:\nразрешено: %1, "
                    "найдено: %2"),
                 limits.maxPidsPerInput);
        break;
    case 12:
        exceeded(tr("Превышено ограничение на максимальное количество выходных потоков с включённым "
                    "FEC:\nразрешено: %1, найдено: %2"),
                 limits.maxFecStreams);
        break;
    default: break;
    }
    return m;
}
