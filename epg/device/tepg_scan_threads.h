#pragma once

#include "core/progress_thread.h"
#include "epg/device/tepg_scan_result.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <set>

class DeviceCommandProcessor;
class tdvb_section_reader;

namespace Epg {

struct tepg_scan_params;

// One statistics line of the scan's progress text: label, caption, found/complete and
// sections, green while anything was counted.
QString tepg_scan_statistics_line(const QString& label, const QString& caption, int found,
                                  int complete, int sections);

// The capture loop both EPG scans share: per input the capture reset, the signal query, the
// PID filters and the reads of captured packets for epg_wait_time seconds of device clock.
class tepg_scan_thread_base : public ProgressThread
{
    Q_OBJECT

protected:
    tepg_scan_thread_base(uint32_t serial, const std::set<uint16_t>& inputs,
                          const tepg_scan_params* params);
    ~tepg_scan_thread_base() override;

    void run() override;

    // False: end at once, without touching the device.
    virtual bool has_work() const { return true; }
    virtual int check_capacity(DeviceCommandProcessor* session, QString& error);
    virtual QString input_title(uint16_t input) const = 0;
    virtual void show_no_signal(uint16_t input) = 0;
    virtual int set_filters(DeviceCommandProcessor* session, QString& error) = 0;
    virtual void begin_input(uint16_t input) = 0;
    virtual void put_packet(const uint8_t* packet, uint16_t pid) = 0;
    // The count lines of the progress text.
    virtual QString statistics_lines() const = 0;
    virtual void end_input(uint16_t input) = 0;

    QString no_signal_text(uint16_t input) const;

    const uint32_t m_serial;
    std::set<uint16_t> m_inputs;
    const tepg_scan_params* m_params;

private:
    int scan_input(DeviceCommandProcessor* session, uint16_t input, QString& error);
    void publish_statistics(qint64 input_start);

    qint64 m_scan_start = 0;
    bool m_stopped = false;
};

// Scans whole inputs: every service's EIT schedule (actual, and other when asked) with the SDT
// that names them.
class tepg_scan_inputs_thread : public tepg_scan_thread_base
{
    Q_OBJECT

public:
    tepg_scan_inputs_thread(uint32_t serial, const std::set<uint16_t>& inputs,
                            const tepg_scan_params* params, tepg_scan_result* result);
    ~tepg_scan_inputs_thread() override;

protected:
    int check_capacity(DeviceCommandProcessor* session, QString& error) override;
    QString input_title(uint16_t input) const override;
    void show_no_signal(uint16_t input) override;
    int set_filters(DeviceCommandProcessor* session, QString& error) override;
    void begin_input(uint16_t input) override;
    void put_packet(const uint8_t* packet, uint16_t pid) override;
    QString statistics_lines() const override;
    void end_input(uint16_t input) override;

private:
    tepg_scan_result* m_result;
    std::unique_ptr<tdvb_epg_table_scan_collection> m_eit;
    std::unique_ptr<tdvb_sdt_table_scan_collection> m_sdt;
    std::unique_ptr<tdvb_section_reader> m_eit_reader;
    std::unique_ptr<tdvb_section_reader> m_sdt_reader;
};

// Scans the schedule-actual EIT of the programmes selected in a services tree.
class tepg_scan_services_thread : public tepg_scan_thread_base
{
    Q_OBJECT

public:
    tepg_scan_services_thread(uint32_t serial, const tepg_scan_service_queries* queries,
                              const tepg_scan_params* params, tepg_services_scan_result* result);
    ~tepg_scan_services_thread() override;

protected:
    bool has_work() const override { return !m_inputs.empty(); }
    QString input_title(uint16_t input) const override;
    void show_no_signal(uint16_t input) override;
    int set_filters(DeviceCommandProcessor* session, QString& error) override;
    void begin_input(uint16_t input) override;
    void put_packet(const uint8_t* packet, uint16_t pid) override;
    QString statistics_lines() const override;
    void end_input(uint16_t) override {}

private:
    const tepg_scan_service_queries* m_queries;
    tepg_services_scan_result* m_result;
    std::unique_ptr<tdvb_section_reader> m_eit_reader;
    uint16_t m_input = 0;
};

}  // namespace Epg
