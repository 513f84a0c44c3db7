/*
 * Fills the descriptor registry, pairing a tag with a function that creates the matching
 * descriptor and one that returns its description. Supporting another tag here takes its header
 * and one more registration call.
 */
#include "dvb/desc/tags/txdvb_desc_tags.h"

#include "core/dvb_tag.h"
#include "dvb/desc/tags/txdesc09.h"
#include "dvb/desc/tags/txdesc0A.h"
#include "dvb/desc/tags/txdesc40.h"
#include "dvb/desc/tags/txdesc43.h"
#include "dvb/desc/tags/txdesc44.h"
#include "dvb/desc/tags/txdesc49.h"
#include "dvb/desc/tags/txdesc58.h"
#include "dvb/desc/tags/txdesc5A.h"
#include "dvb/desc/tags/txdesc5D.h"
#include "dvb/desc/tags/txdesc5F.h"
#include "dvb/desc/tags/txdesc83.h"
#include "dvb/desc/txdesc48.h"
#include "dvb/desc/txdvb_desc_registry.h"

namespace {

// Gives each class a creation function of the same signature, returning the base pointer. The
// class needs a default constructor, and that constructor sets the tag and the first payload. The
// object comes from plain new, so the receiver has to free it.
template <typename D>
txdvb_desc* make_desc()
{
    return new D;
}

QString txdesc48_description()
{
    // The context is the same "txdesc48" that the check of this descriptor uses for its message;
    // translations are looked up by context and source text, so changing either loses them.
    return QCoreApplication::translate(
        "txdesc48", "Содержит тип программы (сервиса), название программы и провайдера.<br>"
                    "Используется в SDT.");
}

}  // namespace

void txdvb_desc_register_builtin_tags()
{
    // The tag given here has to agree with the one the class sets in its constructor, or a lookup
    // would create a descriptor of another tag.
    txdvb_desc_register(dvb_tag::ca, {make_desc<txdesc09>, txdesc09_description});
    txdvb_desc_register(dvb_tag::iso_639_language, {make_desc<txdesc0A>, txdesc0A_description});
    txdvb_desc_register(dvb_tag::network_name, {make_desc<txdesc40>, txdesc40_description});
    txdvb_desc_register(dvb_tag::satellite_delivery_system,
                        {make_desc<txdesc43>, txdesc43_description});
    txdvb_desc_register(dvb_tag::cable_delivery_system,
                        {make_desc<txdesc44>, txdesc44_description});
    txdvb_desc_register(dvb_tag::service, {make_desc<txdesc48>, txdesc48_description});
    txdvb_desc_register(dvb_tag::country_availability, {make_desc<txdesc49>, txdesc49_description});
    txdvb_desc_register(dvb_tag::local_time_offset, {make_desc<txdesc58>, txdesc58_description});
    txdvb_desc_register(dvb_tag::terrestrial_delivery_system,
                        {make_desc<txdesc5A>, txdesc5A_description});
    txdvb_desc_register(dvb_tag::multilingual_service_name,
                        {make_desc<txdesc5D>, txdesc5D_description});
    txdvb_desc_register(dvb_tag::private_data_specifier,
                        {make_desc<txdesc5F>, txdesc5F_description});
    txdvb_desc_register(dvb_tag::logical_channel, {make_desc<txdesc83>, txdesc83_description});
}
