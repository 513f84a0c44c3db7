#pragma once

// What the table scanner needs of a device: PID filters, capture control, captured packets,
// the device clock, the operator's cancel and a place for its status text.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>

class DeviceCommandProcessor;
class ProgressThread;

class treadstream_driver : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual int open_filter(uint16_t slot, uint16_t pid, QString& error) = 0;
    virtual int close_filter(uint16_t slot, QString& error) = 0;
    virtual int capture_control_303(QString& error) = 0;
    virtual int capture_control_305(QString& error) = 0;
    // The outputs are zeroed before anything is sent.
    virtual int read_packets(uint32_t max_records, QByteArray* reply, uint32_t* first_word,
                             uint32_t* device_clock, uint32_t* records, QString& error) = 0;
    virtual int current_time(uint32_t* value, QString& error) = 0;
    virtual bool is_interrupted() = 0;
    virtual void set_info(const QString& text) = 0;
};

// Over an open session, for the scan thread; the status text becomes its progress text.
class tgui_readstream_driver : public treadstream_driver
{
    Q_OBJECT

public:
    tgui_readstream_driver(DeviceCommandProcessor* session, ProgressThread* thread);

    int open_filter(uint16_t slot, uint16_t pid, QString& error) override;
    int close_filter(uint16_t slot, QString& error) override;
    int capture_control_303(QString& error) override;
    int capture_control_305(QString& error) override;
    int read_packets(uint32_t max_records, QByteArray* reply, uint32_t* first_word,
                     uint32_t* device_clock, uint32_t* records, QString& error) override;
    int current_time(uint32_t* value, QString& error) override;
    bool is_interrupted() override;
    void set_info(const QString& text) override;

signals:
    void info_changed(const QString& text);

private:
    DeviceCommandProcessor* m_session;
    ProgressThread* m_thread;
};
