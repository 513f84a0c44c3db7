#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include "dvb/model/svc_pid_usage.h"

struct svc_desc;
struct svc_list;
struct svc_service;

// The name of the first service_descriptor of the SDT loop with a non-empty service name, else
// the default name. Plain text, as broadcast.
QString svc_service_display_name(const svc_service* service);
// "Pn 0x%04X"; "No name" for an invalid record.
QString svc_service_default_name(const svc_service* service);
// A service_descriptor whose lengths add up; the names decoded from DVB text.
bool svc_desc_service_names(const svc_desc* desc, uint8_t* service_type, QString* service_name,
                            QString* provider_name);
bool svc_list_has_null_pid(const svc_list* list);
// Every use of a PID by the services, the CAT and the NITs; PIDs below 32 with a use go into
// `reserved`. Both are cleared first.
void svc_list_pid_usage(const svc_list* list, svc_pid_usage_map& usage, QSet<uint16_t>& reserved);
// The PID list of an input: the uses above, the extra PIDs no service uses, whether the null
// PID was seen, and how many distinct PIDs there are.
void svc_list_pid_view(const svc_list* list, QSet<uint16_t>& reserved, svc_pid_usage_map& usage,
                       QSet<uint16_t>& unused_extra, bool* null_pid, int* pid_count);
