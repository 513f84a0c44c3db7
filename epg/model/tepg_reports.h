#pragma once

#include "core/dvb_time.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>

class tepg_event;

// What loading an XMLTV file into the EPG table did: counts, extremes with the programmes that
// set them, per-channel counts, and the first warnings.
class tepg_from_file_report
{
    Q_DECLARE_TR_FUNCTIONS(tepg_from_file_report)

public:
    static constexpr int max_limit = 10000;

    explicit tepg_from_file_report(int limit);

    // Counters, extremes and channel counts to their start; the warnings stay.
    void reset();
    void clear();
    void add_warning(const QString& text);
    void add_event_warning(const tepg_event& programme, const QString& text);
    void text_lines(QStringList* out, bool channel_list, bool statistics, int shown_warnings) const;
    void text(QString* out, bool channel_list, bool statistics, int shown_warnings) const;

    int warning_limit() const { return m_limit; }
    int warning_count() const { return m_warning_count; }
    const QStringList& warnings() const { return m_warnings; }

    int loaded = 0;
    int ignored = 0;
    int total_size = 0;
    int automatic_durations = 0;
    int largest_title = 0;
    int largest_sub_title = 0;
    int largest_annotation = 0;
    int largest_programme = 0;
    int largest_items = 0;
    int shortest_duration = 2147483647;
    int longest_duration = 0;
    dvb_time earliest_start;
    dvb_time latest_start;
    QString largest_title_description;
    QString largest_sub_title_description;
    QString largest_annotation_description;
    QString largest_programme_description;
    QString largest_items_description;
    QString shortest_description;
    QString longest_description;
    QString earliest_description;
    QString latest_description;
    QMap<QString, int> channel_counts;

private:
    int m_limit;
    int m_warning_count = 0;
    QStringList m_warnings;
};

// What building the binary EPG image did: per-programme details and warnings, and a summary.
class tfull_create_epg_report
{
    Q_DECLARE_TR_FUNCTIONS(tfull_create_epg_report)

public:
    void clear();
    void add_warning(const QString& text);
    void add_detail(const QString& text) { m_details.append(text); }
    void add_detail_separator();
    void add_summary(const QString& text) { m_summary.append(text); }
    void add_summary_separator();
    QString text() const;

    int warning_count() const { return m_warning_count; }
    const QStringList& details() const { return m_details; }
    const QStringList& summary() const { return m_summary; }

private:
    QStringList m_details;
    QStringList m_summary;
    int m_warning_count = 0;
};
