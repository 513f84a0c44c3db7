/*
 * Collects what an EPG load and an image build have to tell the user and renders it as lines of
 * text. The load report has public counters and records that the importer writes directly, plus a
 * warning list that stops growing at a limit while its count goes on. Its plain text is the joined
 * form of the lines composed for it. The build report has two independent lists, details and
 * summary, and puts the summary first when rendered, whatever order they were filled in.
 */
#include "epg/model/tepg_reports.h"

#include "epg/model/tepg_base.h"
#include "epg/model/tepg_event.h"

namespace {

const QString kReportSeparator = QString(29, QLatin1Char('-'));
const QString kImageSeparator = QString(41, QLatin1Char('-'));

}  // namespace

// A limit outside 1..10000 is not moved to the nearer end: 0 and 20000 both become 10000. The
// limit is therefore at least 1, which the text of the warnings section relies on.
tepg_from_file_report::tepg_from_file_report(int limit)
    : m_limit(limit >= 1 && limit <= max_limit ? limit : max_limit)
{
    reset();
}

// The constructor needs this call too: the two start times have no initial value in the class.
void tepg_from_file_report::reset()
{
    loaded = ignored = total_size = automatic_durations = 0;
    largest_title = largest_sub_title = largest_annotation = largest_programme = largest_items = 0;
    // The minima start at the top of their range and the maxima at the bottom, so that the first
    // event counted can replace them. If no event is counted, the statistics print these start
    // values.
    shortest_duration = 2147483647;
    longest_duration = 0;
    earliest_start = tepg_base::max_time();
    latest_start = tepg_base::null_time();
    largest_title_description.clear();
    largest_sub_title_description.clear();
    largest_annotation_description.clear();
    largest_programme_description.clear();
    largest_items_description.clear();
    shortest_description.clear();
    longest_description.clear();
    earliest_description.clear();
    latest_description.clear();
    channel_counts.clear();
}

void tepg_from_file_report::clear()
{
    // The warnings are dropped here and not in reset(), because an import resets the figures while
    // the reader's warnings must survive. The limit stays as constructed.
    reset();
    m_warnings.clear();
    m_warning_count = 0;
}

void tepg_from_file_report::add_warning(const QString& text)
{
    // Counted before the test, so the count can pass the list: with a limit of 3, the fifth
    // warning leaves 3 texts and a count of 5. simplified() folds line breaks, so a warning takes
    // one line of the report.
    ++m_warning_count;
    if (m_warning_count <= m_limit)
        m_warnings.append(text.simplified());
}

void tepg_from_file_report::add_event_warning(const tepg_event& programme, const QString& text)
{
    // The event's text is built only while there is room for it. The count is tested before it
    // grows here and after it grows in add_warning(), hence < against <=: with a limit of 100, a
    // count of 99 still stores the hundredth text, and a count of 100 only counts.
    if (m_warning_count < m_limit)
        add_warning(programme.message_text(text));
    else
        ++m_warning_count;
}

void tepg_from_file_report::text_lines(QStringList* out, bool channel_list, bool statistics,
                                       int shown_warnings) const
{
    if (!out)
        return;
    out->clear();
    QStringList& l = *out;
    // Only the upper end is cut; zero or a negative number leaves the warnings section out.
    shown_warnings = std::min(shown_warnings, max_limit);
    l << tr("Отчёт о загрузке EPG");
    if (statistics) {
        const QString bytes_dvb = tr("байт(а) в dvb-кодировке");
        l << kReportSeparator << QString();
        l << tr("загружено передач: %1").arg(loaded) << tr("проигнорировано передач: %1").arg(ignored)
          << tr("вычислена автоматически продолжительность для %1 передач").arg(automatic_durations);
        l << QString()
          << tr("файл содержит передачи в диапазоне от %1 до %2 (по Гринвичу)")
                 .arg(tepg_base::time_text(earliest_start, false), tepg_base::time_text(latest_start, false))
          << QString();
        l << tr("первая передача %1 %2").arg(tepg_base::time_text(earliest_start, true), earliest_description)
          << tr("последняя передача %1 %2").arg(tepg_base::time_text(latest_start, true), latest_description);
        l << tr("минимальная продолжительность передачи %1 %2")
                 .arg(tepg_base::duration_text(shortest_duration), shortest_description)
          << tr("максимальная продолжительность передачи %1 %2")
                 .arg(tepg_base::duration_text(longest_duration), longest_description);
        l << QString();
        // The sizes go in as strings so that one arg() call replaces all three places in a single
        // pass; a "%1" inside a programme's description is then left as it is.
        l << tr("максимальный размер названия передачи %1 %2 %3")
                 .arg(QString::number(largest_title), bytes_dvb, largest_title_description)
          << tr("максимальный размер sub-title передачи %1 %2 %3")
                 .arg(QString::number(largest_sub_title), bytes_dvb, largest_sub_title_description)
          << tr("максимальный размер items передачи %1 %2 %3")
                 .arg(QString::number(largest_items), bytes_dvb, largest_items_description)
          << tr("максимальный размер аннотации передачи %1 %2 %3")
                 .arg(QString::number(largest_annotation), bytes_dvb, largest_annotation_description);
        l << tr("максимальный суммарный размер передачи %1 байт(а) %2")
                 .arg(QString::number(largest_programme), largest_programme_description);
        l << tr("суммарный полезный размер передач в EPG-таблице: %1 %2")
                 .arg(QString::number(total_size), tr("байт(а)"));
        l << QString();
    }
    if (shown_warnings > 0) {
        l << kReportSeparator << QString();
        // As the limit is at least 1, an empty list means that no warning was given at all.
        if (m_warnings.isEmpty()) {
            l << tr("предупреждений при загрузке не было");
        } else {
            // Three numbers meet here: with 250 warnings counted, 100 stored and 50 asked for, the
            // line says 50 of 250 and 50 texts follow.
            const int shown = std::min<int>(int(m_warnings.size()), shown_warnings);
            l << tr("предупреждения: (показано %1 из %2)").arg(shown).arg(m_warning_count) << QString();
            l << m_warnings.mid(0, shown);
        }
        l << QString();
    }
    if (channel_list && !channel_counts.isEmpty()) {
        l << kReportSeparator << QString();
        l << tr("Список каналов (всего - %1):").arg(channel_counts.size()) << QString();
        const QString loaded_word = tr("загружено передач");
        for (auto it = channel_counts.cbegin(); it != channel_counts.cend(); ++it)
            l << QStringLiteral("%1 %2: %3").arg(it.key(), loaded_word, QString::number(it.value()));
        l << QString();
    }
    l << kReportSeparator;
}

void tepg_from_file_report::text(QString* out, bool channel_list, bool statistics, int shown_warnings) const
{
    QStringList lines;
    text_lines(&lines, channel_list, statistics, shown_warnings);
    if (out)
        *out = lines.join(QLatin1Char('\n'));
}

void tfull_create_epg_report::clear()
{
    m_details.clear();
    m_summary.clear();
    m_warning_count = 0;
}

void tfull_create_epg_report::add_warning(const QString& text)
{
    // Unlike the load report this one has no limit. The warning goes among the details, so it
    // stays next to the details added around it.
    ++m_warning_count;
    m_details.append(tr("Предупреждение: %1").arg(text));
}

void tfull_create_epg_report::add_detail_separator()
{
    m_details.append(kImageSeparator);
}

void tfull_create_epg_report::add_summary_separator()
{
    m_summary.append(kImageSeparator);
}

QString tfull_create_epg_report::text() const
{
    const QString summary = m_summary.join(QLatin1Char('\n'));
    const QString details = m_details.join(QLatin1Char('\n'));
    // The line break between the parts is added only when both have lines; with neither, the
    // result is empty.
    if (!m_summary.isEmpty() && !m_details.isEmpty())
        return summary + QLatin1Char('\n') + details;
    return m_summary.isEmpty() ? details : summary;
}
