// The caption builders of tcolor_delg: one colour per kind of value, bold for values and titles,
// red for what is missing or not allowed.
#include "dvb/widgets/tcolor_delg.h"

#include <QCoreApplication>
#include <QStringBuilder>

#include "core/dvb_pid.h"
#include "core/xdvb_io_params.h"
#include "dvb/widgets/bitrate/baud_units.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/model/svc_pid_usage.h"
#include "dvb/names/dvb_ca_names.h"
#include "dvb/names/dvb_names.h"
#include "dvb/text/html_caption.h"
#include "gui_base/common_ops.h"

namespace {

// The colour tags, as font_color_tag writes them: a caption is built for every row shown or
// changed, and formatting its tags each time was most of the work.
const QString kNavy = QStringLiteral("<font color=\"#000080\">");
const QString kProgramme = QStringLiteral("<font color=\"#604060\">");
const QString kServiceType = QStringLiteral("<font color=\"#000040\">");
const QString kGreen = QStringLiteral("<font color=\"#008000\">");
const QString kPidWord = QStringLiteral("<font color=\"#209030\">");
const QString kTable = QStringLiteral("<font color=\"#400040\">");
const QString kRed = QStringLiteral("<font color=\"#ff0000\">");
const QString kBrown = QStringLiteral("<font color=\"#a05000\">");
const QString kGrey = QStringLiteral("<font color=\"#808080\">");
const QString kBlack = QStringLiteral("<font color=\"#000000\">");


const QString kEnd = QStringLiteral("</font>");

// The text goes in unchanged, so it must already be valid HTML. service_name_html, for one,
// escapes the name before it hands it over.
QString run(const QString& tag, const QString& text)
{
    return tag % text % kEnd;
}

// Bold is the outer pair and the colour the inner one, unlike in detail_caption, which nests them
// the other way round. The text is taken as HTML here too.
QString bold_run(const QString& tag, const QString& text)
{
    return QLatin1String("<b>") % tag % text % kEnd % QLatin1String("</b>");
}

QString num(int value)
{
    return QString::number(value);
}

// Inputs are shown from 1; an index read from a drag may be any 32-bit number.
QString shown_input(int input_index)
{
    // The sum is done in 64 bits so that the largest int does not overflow: 2147483647 is shown as
    // 2147483648, and -1 as 0.
    return QString::number(qint64(input_index) + 1);
}

// "name (count)"-style captions that count 0 for a negative count.
QString counted(const QString& title, int count)
{
    // Title and count go into a single arg() call, which replaces the markers in one pass. A
    // percent sign with a digit inside the title is therefore not taken for a marker, as could
    // happen with chained calls.
    return QStringLiteral("%1 (%2)").arg(title, num(count < 0 ? 0 : count));
}

// CAT, TOT and NIT roots.
QString table_caption(const QString& name, int count, const QString& count_word,
                      const QString& empty_word)
{
    // Zero and negative counts take the same path: no number is printed, and the empty word stands
    // in red within the brackets. For CAT, 0 gives the name and a red "(нет дескрипторов)", while
    // 4 gives "(дескрипторов 4)".
    if (count < 1)
        return QStringLiteral("<b>%1%2%3</b> %4(%5)%6")
            .arg(kTable, name, kEnd,
                 kRed, empty_word, kEnd);
    return QStringLiteral("<b>%1%2%3</b> (%4 %5)")
        .arg(kTable, name, kEnd, count_word, num(count));
}

// Some PIDs are shared by several tables, so one name may list more than one. The switch takes the
// single numbers first, and the ranges after it catch the gaps: 5 is "reserved", 25 is "reserved
// for future use" and 32, past the last named low number, is "unknown".
QString std_pid_name(uint16_t pid)
{
    switch (pid) {
    case 0: return QStringLiteral("PAT");
    case 1: return QStringLiteral("CAT");
    case 2: return QStringLiteral("TSDT");
    case 16: return QStringLiteral("NIT / ST");
    case 17: return QStringLiteral("SDT / BAT / ST");
    case 18: return QStringLiteral("EIT(EPG) / ST CIT");
    case 19: return QStringLiteral("RST / ST");
    case 20: return QStringLiteral("TDT / TOT / ST");
    case 21: return QStringLiteral("network synchronization");
    case 22: return QStringLiteral("RNT");
    case 28: return QStringLiteral("inband signalling");
    case 29: return QStringLiteral("measurement");
    case 30: return QStringLiteral("DIT");
    case 31: return QStringLiteral("SIT");
    // dvb_null_pid has to stay a compile-time constant to serve as a case label, and differ from
    // the other labels. A free function has no tr() of its own, hence translate() with the context
    // spelled out.
    case dvb_null_pid: return QCoreApplication::translate("tcolor_delg", "нулевые пакеты");
    default: break;
    }
    if (pid >= 3 && pid <= 15)
        return QStringLiteral("reserved");
    if (pid >= 23 && pid <= 27)
        return QStringLiteral("reserved for future use");
    return QStringLiteral("unknown");
}

// "; ECM отсутствует" or "PID ECM <value>, CA ID ..." of a CA PID row.
QString ca_pid_text(const QString& ca, const QString& label, bool absent, const QString& value)
{
    // The two forms differ in order. An absent PID puts the CA system first and ignores value,
    // which the caller has already built; a present one starts with the PID label and ends with
    // the CA system.
    if (absent)
        return ca % QLatin1String("; ") % label % QLatin1Char(' ')
               % QCoreApplication::translate("tcolor_delg", "отсутствует");
    return tcolor_delg::pid_label() % QLatin1Char(' ') % label % QLatin1Char(' ') % value
           % QLatin1String(", ") % ca;
}

}  // namespace

QString tcolor_delg::font_color_tag(int color)
{
    // The leading :: is required: without it the name would resolve to this member, and the call
    // would recurse without end.
    return ::font_color_tag(color);
}

QString tcolor_delg::pid_label()
{
    // Built on the first call and then shared. This works because the word is not translated, so a
    // language change cannot make the cached text stale. kPidWord must be initialised by then, so
    // no static initialiser in another file may call this.
    static const QString label = run(kPidWord, QStringLiteral("PID"));
    return label;
}

QString tcolor_delg::pid_value_html(uint16_t pid)
{
    return bold_run(kNavy, xdvb_format_pid(pid));
}

QString tcolor_delg::programme_number_html(uint16_t programme_number)
{
    return run(kProgramme, xdvb_prg_num_caption(programme_number));
}

QString tcolor_delg::service_name_html(const QString& name)
{
    return bold_run(kProgramme, html_escape_nbsp(name));
}

QString tcolor_delg::service_type_html(uint8_t service_type)
{
    return bold_run(kServiceType, xdvb_format_service_type(service_type));
}

QString tcolor_delg::stream_type_html(uint8_t stream_type)
{
    return bold_run(kGreen, xdvb_format_stream_type(stream_type));
}

QString tcolor_delg::desc_tag_html(uint8_t tag)
{
    return run(kBrown, xdvb_format_desc_tag(tag));
}

QString tcolor_delg::detail_caption(const QString& text)
{
    return QStringLiteral("%1<b>%2</b>%3").arg(kNavy, text, kEnd);
}

QString tcolor_delg::ecm_label()
{
    static const QString label = run(kBlack, QStringLiteral("ECM"));
    return label;
}

QString tcolor_delg::emm_label()
{
    static const QString label = run(kBlack, QStringLiteral("EMM"));
    return label;
}

QString tcolor_delg::from_sign()
{
    // Written as an entity because the result is put into HTML, where a bare less-than sign could
    // be read as the start of a tag. It stands between an output value and the input value it
    // comes from.
    return QStringLiteral("&lt;=");
}

QString tcolor_delg::for_bitrate_only_text()
{
    return QStringLiteral(" (for bitrate only)");
}

QString tcolor_delg::bitrate_pair_text(int32_t average, int32_t maximum)
{
    // A negative rate on either side leaves the text empty, so (-1, 500) gives nothing. Zero is
    // passed on and formatted as a rate.
    if (average < 0 || maximum < 0)
        return {};
    return Baudrates::rateText(average, maximum, nullptr, true);
}

QString tcolor_delg::programme_ref_html(const QString& name, uint16_t programme_number)
{
    return service_name_html(name) % QLatin1String(", ") % programme_number_html(programme_number);
}

QString tcolor_delg::programme_numbers_html(uint16_t output_number, uint16_t input_number)
{
    // Both numbers and the sign between them share one colour run, opened and closed by hand. The
    // output number comes first: output 5 taken from input 7 puts the 5 to the left of the sign.
    return kProgramme % tr("№") % QLatin1Char(' ') % xdvb_format_prg_num(output_number)
           % from_sign() % xdvb_format_prg_num(input_number) % kEnd;
}

QString tcolor_delg::pid_pair_html(uint16_t output_pid, uint16_t input_pid)
{
    return pid_value_html(output_pid) % from_sign() % pid_value_html(input_pid);
}

QString tcolor_delg::input_pid_pair_html(uint16_t output_pid, uint16_t input_pid,
                                         int input_index)
{
    return pid_value_html(output_pid) % from_sign() % pid_value_html(input_pid)
           % QLatin1String(" (") % tr("вход") % QLatin1Char(' ') % shown_input(input_index)
           % QLatin1Char(')');
}

QString tcolor_delg::ca_system_caption(uint16_t ca_system_id)
{
    // The setting is read on each call, so a change of it shows in the next caption built. 16
    // selects hexadecimal and any other value decimal, where ID 1536 is printed as 1536.
    const QString value = xdvb_ca_id_format() == 16 ? xdvb_format_u16(ca_system_id, 16)
                                                    : QString::number(ca_system_id);
    return QLatin1String("CA ID") % kBlack % QLatin1Char(' ') % value % QLatin1String(" (")
           % dvb_ca_system_name(ca_system_id) % QLatin1String(") ") % kEnd;
}

QString tcolor_delg::input_root_title()
{
    return tr("<b>%1%2%3</b>").arg(kNavy, tr("Вход"), kEnd);
}

QString tcolor_delg::src_input_caption(int input_index)
{
    return tr("<b>%1%2 %3%4</b>").arg(kNavy, tr("Вход"), shown_input(input_index), kEnd);
}

QString tcolor_delg::output_stream_caption()
{
    return QStringLiteral("<b>%1</b>").arg(tr("Выходной поток"));
}

QString tcolor_delg::src_programmes_root_caption(int count)
{
    return QStringLiteral("<b>%1%2%3</b> (%4)")
        .arg(kBlack, tr("Программы"), kEnd, num(count));
}

QString tcolor_delg::muxer_programmes_root_caption(int selected, int total)
{
    return QStringLiteral("<b>%1%2%3</b> (%4/%5)")
        .arg(kBlack, tr("Программы"), kEnd, num(selected), num(total));
}

QString tcolor_delg::programme_caption(uint16_t output_number, uint16_t input_number,
                                       int service_type)
{
    const QString numbers = programme_numbers_html(output_number, input_number);
    // A negative service_type means that the type is not known. It has to be tested before the
    // cast below, which would turn -1 into 255 and show it as a real type; 0 is treated as a type
    // like the others.
    if (service_type < 0)
        return numbers % QLatin1String(", ")
               % QCoreApplication::translate("QObject", "тип - нет информации");
    return numbers % QLatin1String(", ") % tr("тип") % QLatin1String(" - ")
           % service_type_html(uint8_t(service_type)) % QLatin1Char(' ')
           % dvb_service_type_name(unsigned(service_type));
}

// tr() puts count in place of %n and uses it to pick the plural form of the current translation.
// Without a translation the source text is used, and 2 gives "(PID-ов 2)".
QString tcolor_delg::pid_count_html(int count)
{
    // One translatable text with the count inside, so that a language can put the number first
    // ("(2 PIDs)"); the source keeps the word first.
    return kPidWord % tr("(PID-ов %n)", nullptr, count) % kEnd;
}

QString tcolor_delg::pmt_caption(uint16_t output_pid, uint16_t input_pid)
{
    return pid_label() % QLatin1String(" PMT ") % pid_pair_html(output_pid, input_pid);
}

QString tcolor_delg::pmt_not_found_caption()
{
    return QStringLiteral("%1 PMT %2%3%4").arg(pid_label(), kRed, tr("не найден"), kEnd);
}

QString tcolor_delg::pcr_absent_caption()
{
    return QStringLiteral("%1 PCR %2").arg(pid_label(), tr("отсутствует"));
}

QString tcolor_delg::pcr_caption(uint16_t output_pid, uint16_t input_pid, int input_index)
{
    // Only the input PID decides. When it is not usable the caption drops the PID label and both
    // values, so output_pid and input_index have no effect. pcr_absent_caption is the form that
    // keeps the label.
    if (!dvb_pid_is_usable(input_pid))
        return QStringLiteral("PCR %1").arg(tr("отсутствует"));
    return pid_label() % QLatin1String(" PCR ")
           % input_pid_pair_html(output_pid, input_pid, input_index);
}

QString tcolor_delg::stream_caption(uint16_t output_pid, uint16_t input_pid, uint8_t stream_type,
                                    int input_index)
{
    // The leading space is a non-breaking one because HTML drops an ordinary blank at the start of
    // a line.
    return QLatin1String("&nbsp;") % pid_label() % QLatin1Char(' ')
           % input_pid_pair_html(output_pid, input_pid, input_index) % QLatin1String(", ")
           % tr("тип") % QLatin1String(" - ") % stream_type_html(stream_type) % QLatin1Char(' ')
           % dvb_stream_type_short_name(stream_type);
}

QString tcolor_delg::src_streams_parent_caption(int count)
{
    if (count < 1)
        return bold_run(kRed, tr("Нет ссылок на элементарные потоки программы"));
    return bold_run(kBlack, tr("Элементарные потоки"));
}

QString tcolor_delg::streams_parent_caption(int count)
{
    if (count < 1)
        return bold_run(kRed, tr("Нет ссылок на элементарные потоки программы"));
    return QStringLiteral("<b>%1</b>").arg(tr("Элементарные потоки"));
}

QString tcolor_delg::unknown_source_caption()
{
    return tr("Источник - неизвестно");
}

QString tcolor_delg::source_caption(const QString& name, int input_index,
                                    uint16_t programme_number)
{
    // A source without a name is shown by its programme number instead. Either text then passes
    // through service_name_html, which escapes it and makes it bold.
    const QString shown = name.isEmpty() ? xdvb_prg_num_caption(programme_number) : name;
    return QStringLiteral("%1 - %2 (%3 %4)")
        .arg(tr("Источник"), service_name_html(shown), tr("вход"), shown_input(input_index));
}

QString tcolor_delg::src_pids_root_caption(int count)
{
    return QStringLiteral("<b>%1%2%3</b> (%4)").arg(kPidWord, tr("PID-ы"), kEnd, num(count));
}

QString tcolor_delg::reserved_pids_caption(int count)
{
    return QStringLiteral("<b>%1</b> (%2)").arg(tr("Зарезервированные"), num(count));
}

QString tcolor_delg::si_psi_pids_caption(int count)
{
    return QStringLiteral("<b>%1</b> (%2)").arg(tr("Обнаруженные в SI/PSI"), num(count));
}

QString tcolor_delg::unreferenced_pids_caption(int count)
{
    return QStringLiteral("<b>%1</b> (%2)").arg(tr("Не имеющие ссылок из SI/PSI"), num(count));
}

QString tcolor_delg::unmapped_pids_title()
{
    return QStringLiteral("<b>%1%2%3 %4%5%6</b>")
        .arg(kBlack, tr("Дополнительные (unmapped)"), kEnd,
             kPidWord, tr("PID-ы"), kEnd);
}

QString tcolor_delg::muxer_expairs_root_caption(int selected, int total)
{
    return QStringLiteral("%1 (%2/%3)").arg(unmapped_pids_title(), num(selected), num(total));
}

QString tcolor_delg::expair_caption(uint16_t output_pid, uint16_t input_pid, int input_index,
                                    bool pcr_correction, bool show_note)
{
    QString text = QLatin1String("&nbsp;") % pid_label() % QLatin1Char(' ')
                   % pid_pair_html(output_pid, input_pid) % QLatin1String(" (") % tr("вход")
                   % QLatin1Char(' ') % shown_input(input_index) % QLatin1Char(')');
    if (pcr_correction && show_note)
        text += QStringLiteral(" (") + tr("коррекция PCR") + QStringLiteral(")");
    return text;
}

QString tcolor_delg::void_pid_caption(bool present)
{
    const QString text = QStringLiteral("<b>%1</b> (%2 %3)")
                             .arg(tr("Нулевые пакеты"), pid_label(), pid_value_html(dvb_null_pid));
    if (present)
        return text;
    return QStringLiteral("%1 (%2)").arg(text, tr("нет"));
}

QString tcolor_delg::std_pid_caption(uint16_t pid)
{
    return QStringLiteral("%1 %2 %3").arg(pid_label(), pid_value_html(pid), std_pid_name(pid));
}

QString tcolor_delg::table_pid_caption(uint16_t pid, int count)
{
    return QStringLiteral("%1 %2 (%3 %4)")
        .arg(pid_label(), pid_value_html(pid), tr("ссылок из SI/PSI"), num(count));
}

QString tcolor_delg::pid_use_caption(uint16_t pid, const svc_pid_usage& use, bool with_pid)
{
    // A lambda, so that the programme reference is built just in the branches that name a
    // programme; the other branches do not read those two fields.
    const auto ref = [&use] { return programme_ref_html(use.programme_name, use.programme_number); };
    QString text;
    // The kind tells which fields of use are read, so a new kind needs its own branch here and, if
    // one caption cannot hold all it has to say, another in tablepid_detail_caption.
    switch (use.kind) {
    case svc_pid_usage::pmt: text = QCoreApplication::translate("QObject", "PMT программы %1").arg(ref()); break;
    case svc_pid_usage::pcr: text = QCoreApplication::translate("QObject", "PCR программы %1").arg(ref()); break;
    case svc_pid_usage::stream:
        text = QStringLiteral("%1 %2").arg(stream_type_html(use.stream_type),
                                           dvb_stream_type_name(use.stream_type));
        break;
    case svc_pid_usage::programme_ca: text = QCoreApplication::translate("QObject", "ECM программы %1").arg(ref()); break;
    case svc_pid_usage::stream_ca:
        text = QCoreApplication::translate("QObject", "ECM потока с %1 %2").arg(pid_label(), pid_value_html(use.stream_pid));
        break;
    case svc_pid_usage::cat_ca:
        // The CAT points to EMM PIDs, so this kind says EMM where the other CA kinds say ECM.
        text = QStringLiteral("EMM %1").arg(ca_system_caption(use.ca_system_id));
        break;
    case svc_pid_usage::nit_ca:
        text = QStringLiteral("ECM %1").arg(ca_system_caption(use.ca_system_id));
        break;
    default: text = QCoreApplication::translate("QObject", "Неизвестный тип PID-а"); break;
    }
    if (!with_pid)
        return text;
    return QStringLiteral("%1 %2 %3").arg(pid_label(), pid_value_html(pid), text);
}

QString tcolor_delg::tablepid_detail_caption(const svc_pid_usage& use)
{
    // Gives what pid_use_caption leaves unsaid. A stream row shows its type there and its
    // programme here; a programme_ca row shows its programme there and its CA system here. The
    // PMT, PCR, CAT and NIT kinds return nothing, as the first caption already carries their
    // programme or CA system.
    switch (use.kind) {
    case svc_pid_usage::stream:
        return QStringLiteral("%1 %2").arg(tr("Поток программы"),
                                           programme_ref_html(use.programme_name,
                                                              use.programme_number));
    case svc_pid_usage::programme_ca: return ca_system_caption(use.ca_system_id);
    case svc_pid_usage::stream_ca:
        return QStringLiteral("%1, %2 %3")
            .arg(ca_system_caption(use.ca_system_id), tr("программа"),
                 programme_ref_html(use.programme_name, use.programme_number));
    default: return {};
    }
}

QString tcolor_delg::tables_root_caption()
{
    return bold_run(kTable, tr("Таблицы"));
}

QString tcolor_delg::pid10_tables_caption()
{
    return bold_run(kTable, QStringLiteral("NIT"));
}

QString tcolor_delg::pid14_tables_caption()
{
    return bold_run(kTable, QStringLiteral("TDT/TOT/ST"));
}

QString tcolor_delg::cat_root_caption(int count)
{
    return table_caption(QStringLiteral("CAT"), count, tr("дескрипторов"), tr("нет дескрипторов"));
}

QString tcolor_delg::tot_root_caption(int count)
{
    return table_caption(QStringLiteral("TOT"), count, tr("дескрипторов"), tr("нет дескрипторов"));
}

QString tcolor_delg::nit_root_caption(bool actual, int count)
{
    return table_caption(actual ? QStringLiteral("NIT-actual") : QStringLiteral("NIT-other"), count,
                         tr("транспондеров"), tr("нет транспондеров"));
}

QString tcolor_delg::nit_desc_root_caption(int count)
{
    return counted(tr("Глобальные дескрипторы таблицы"), count);
}

QString tcolor_delg::transponders_root_caption(int count)
{
    return counted(tr("Список транспондеров"), count);
}

QString tcolor_delg::transponder_desc_root_caption(int count)
{
    return counted(tr("Дескрипторы транспондера"), count);
}

QString tcolor_delg::transponder_caption(uint16_t transport_stream_id)
{
    return QStringLiteral("%1 transport_stream_id: %2")
        .arg(tr("Транспондер"), detail_caption(xdvb_format_common_u16(transport_stream_id)));
}

QString tcolor_delg::network_id_caption(uint16_t network_id)
{
    return QStringLiteral("network_id: %1").arg(detail_caption(xdvb_format_common_u16(network_id)));
}

QString tcolor_delg::original_network_id_caption(uint16_t original_network_id)
{
    return QStringLiteral("original_network_id: %1")
        .arg(detail_caption(xdvb_format_common_u16(original_network_id)));
}

QString tcolor_delg::network_name_caption(const QString& name)
{
    return QStringLiteral("%1: %2").arg(tr("Название сети"), detail_caption(name));
}

QString tcolor_delg::pmt_bitrate_caption()
{
    return QStringLiteral("%1<b>%2</b>%3 %4")
        .arg(kGrey, QStringLiteral("PMT"), kEnd,
             QStringLiteral(" (summary, for bitrate only)"));
}

QString tcolor_delg::bitrate_only_caption(const QString& name)
{
    // for_bitrate_only_text starts with a blank of its own next to the one in the pattern; HTML
    // shows the two as one.
    return QStringLiteral("%1<b>%2</b>%3 %4").arg(kGrey, name, kEnd, for_bitrate_only_text());
}

QString tcolor_delg::output_name_html(const QString& name)
{
    return bold_run(kBrown, name);
}

QString tcolor_delg::fec_label()
{
    return bold_run(kBrown, QStringLiteral("FEC"));
}

QString tcolor_delg::descriptor_title(uint8_t tag, int context, bool with_name, bool bold,
                                      bool coloured)
{
    // This form adds no tags of its own. context, bold and coloured have no effect on it, and the
    // tag number and the name both still appear.
    if (!with_name)
        return xdvb_format_desc_tag(tag) % QLatin1Char(' ') % dvb_descriptor_tag_name(tag)
               % QLatin1String(" descriptor");
    QString name = dvb_descriptor_tag_name(tag) % QLatin1String(" descriptor");
    // Bold marks a tag that is registered. context_legend explains it to the user as a structure
    // editor being available, so the two have to agree.
    if (bold && txdvb_desc_is_registered(tag))
        name = QLatin1String("<b>") % name % QLatin1String("</b>");
    if (coloured) {
        // Three answers are told apart: listed gives green, no information gives the dark blue of
        // service types, and the rest gives red. context_legend lists the same three colours, so a
        // change here must be made there as well.
        const int admissible = txdvb_desc_tag_admissible(tag, context);
        // This reference hides the uint8_t parameter of the same name until the block ends.
        // desc_tag_html below is outside the block and gets the descriptor tag again.
        const QString& tag = admissible == txdvb_desc_listed          ? kGreen
                             : admissible == txdvb_desc_no_information ? kServiceType
                                                                       : kRed;
        name = run(tag, name);
    }
    return desc_tag_html(tag) % QLatin1Char(' ') % name;
}

QString tcolor_delg::descriptor_caption(const txdvb_desc* desc, bool with_name, bool bold,
                                        bool coloured)
{
    if (!desc)
        return {};
    // length() counts the payload, and the 2 adds the tag byte and the length byte in front of it.
    // A payload of 7 is shown as 9 bytes, an empty one as 2.
    return descriptor_title(desc->tag(), desc->context(), with_name, bold, coloured)
           % QLatin1String(" (") % num(desc->length() + 2) % QLatin1String(" bytes)");
}

QString tcolor_delg::ca_detail_caption(const txdvb_desc* desc)
{
    if (!desc)
        return {};
    uint16_t ca_system_id = 0;
    uint16_t ca_pid = dvb_null_pid;
    if (!dvb_ca_descriptor_parse(desc->payload(), desc->length(), &ca_system_id, &ca_pid, nullptr))
        return {};
    // The same descriptor carries an EMM PID in the CAT and an ECM PID elsewhere, so the label
    // follows the context the descriptor sits in.
    const QString label = desc->context() == txdvb_ctx_cat ? emm_label() : ecm_label();
    const QString ca = ca_system_caption(ca_system_id);
    // With flag 0 the PID in the descriptor is both the one shown and the one that decides whether
    // the row says absent.
    if (desc->output_flag() == 0)
        return ca_pid_text(ca, label, !dvb_pid_is_usable(ca_pid), pid_value_html(ca_pid));
    // With flag 1 the PID in the descriptor is the output side and pid_ref() gives the input side.
    // Absence is judged by the input PID, so a usable ca_pid alone does not make the row present.
    // Other flag values end in an empty text.
    if (desc->output_flag() == 1) {
        const txdvb_pid_ref ref = desc->pid_ref();
        return ca_pid_text(ca, label, !dvb_pid_is_usable(ref.pid),
                           input_pid_pair_html(ca_pid, ref.pid, ref.input_index));
    }
    return {};
}

QString tcolor_delg::context_legend(int context)
{
    if (context == 0)
        return {};
    const QString context_name = txdvb_desc_context_name(context);
    QString text = QStringLiteral("<table border=\"0\"  cellspacing=\"1\" cellpadding=\"2\">");
    // Holding references is fine because the colour constants outlive this local array. The
    // meanings are source texts that QT_TRANSLATE_NOOP just marks for extraction; tr() in the loop
    // translates them into the current language.
    const struct
    {
        const QString& tag;
        const char* meaning;
    } rows[] = {{kGreen, QT_TRANSLATE_NOOP("tcolor_delg", "Допустим в контексте")},
                {kRed, QT_TRANSLATE_NOOP("tcolor_delg", "Недопустим в контексте")},
                {kServiceType,
                 QT_TRANSLATE_NOOP("tcolor_delg", "Нет информации о допустимости в контексте")}};
    // Each colour gives two lines, a bold one for tags with a structure editor and a plain one for
    // those without, so three colours make six lines. This mirrors the bold and coloured choices
    // of descriptor_title.
    for (const auto& row : rows) {
        const QString meaning = tr(row.meaning);
        text += QStringLiteral("<tr><td><b>%1%2%3</b></td><td>%4 %5; %6</td></tr>")
                    .arg(row.tag, QStringLiteral("descriptor"), kEnd, meaning,
                         context_name, tr("имеется редактор структуры"));
        text += QStringLiteral("<tr><td>%1%2%3<td>%4 %5; %6</td></tr>")
                    .arg(row.tag, QStringLiteral("descriptor"), kEnd, meaning,
                         context_name, tr("редактор структуры отсутствует"));
    }
    text += QStringLiteral("</table>");
    return text;
}
