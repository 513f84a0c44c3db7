#pragma once

#include <QByteArray>

#include "core/progress_thread.h"

class tmuxer_settings;

// The programme-list transfer: finished bytes out with 81, the device's bytes back with 85.
// Neither looks at the content; the streamer sends its own tree through the same threads.
class tmuxer_write_services_thread : public ProgressThread
{
    Q_OBJECT
public:
    tmuxer_write_services_thread(quint32 serial, const QByteArray& payload,
                                 QObject* parent = nullptr);

protected:
    void run() override;

private:
    quint32 m_serial;
    QByteArray m_payload;
};

class tmuxer_read_services_thread : public ProgressThread
{
    Q_OBJECT
public:
    explicit tmuxer_read_services_thread(quint32 serial, QObject* parent = nullptr);

    // Empty when the read failed or was not run.
    QByteArray services_data() const { return m_data; }

protected:
    void run() override;

private:
    quint32 m_serial;
    QByteArray m_data;
};

// The base settings: written from the caller's record with 16, read into it with 15.
class tmuxer_load_settings_thread : public ProgressThread
{
    Q_OBJECT
public:
    tmuxer_load_settings_thread(quint32 serial, const tmuxer_settings* record,
                                QObject* parent = nullptr);

protected:
    void run() override;

private:
    quint32 m_serial;
    const tmuxer_settings* m_record;
};

class tmuxer_read_settings_thread : public ProgressThread
{
    Q_OBJECT
public:
    // Resets the record to the new-record values.
    tmuxer_read_settings_thread(quint32 serial, tmuxer_settings* record,
                                QObject* parent = nullptr);

protected:
    void run() override;

private:
    quint32 m_serial;
    tmuxer_settings* m_record;
};
