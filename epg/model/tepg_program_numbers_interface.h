#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace Epg {

// The output programmes of a device with one output transport stream, as the EPG sees them.
// A handle names one programme of the implementation and means nothing outside the object
// that handed it out; it is pointer-wide, so it never names another programme.
class tepg_program_numbers_interface
{
public:
    // The list is replaced by the handles of all output programmes, in the device's order.
    virtual bool programs(QList<quintptr>& handles) const = 0;
    // False for a null or unknown handle; the outputs (each may be null) are reset first to 0,
    // an empty name, service type -1 and not scrambled.
    virtual bool program_info(quintptr handle, quint16* number, QString* name, int* service_type,
                              quint8* scrambled) const = 0;
    // The EIT location of the output stream; each output may be null.
    virtual void eit_ids(quint16* eit_pid, quint16* ts_id, quint16* org_net_id,
                         quint8* actual) const = 0;
    // 0 without an output tree.
    virtual int program_count() const = 0;
    virtual ~tepg_program_numbers_interface();
};

// A device page that can list its output programmes for the EPG page, which finds it among
// its siblings and casts it to this.
class tepg_program_numbers_provider
{
public:
    // A new interface over the page's current output, owned by the caller; null when none.
    virtual tepg_program_numbers_interface* create_epg_interface() = 0;

protected:
    ~tepg_program_numbers_provider() = default;
};

}  // namespace Epg
