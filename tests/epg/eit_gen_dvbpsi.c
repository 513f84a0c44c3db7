/* EIT sections made by libdvbpsi's generator, one hex line per section on stdout: the EPG tests'
   source of sections that nothing here wrote. The events are the ones test_event.cpp expects. */
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <dvbpsi/dvbpsi.h>
#include <dvbpsi/psi.h>
#include <dvbpsi/descriptor.h>
#include <dvbpsi/eit.h>

#include <stdio.h>
#include <string.h>

/* Diagnostics go to stderr, so stdout holds nothing but section hex. */
static void message(dvbpsi_t* handle, const dvbpsi_msg_level_t level, const char* text)
{
    (void)handle;
    (void)level;
    fprintf(stderr, "libdvbpsi: %s\n", text);
}

/* The length is passed in because the payloads contain zero bytes, where strlen would stop early.
   It is narrowed to 8 bits, so 255 bytes is the limit. */
static void add(dvbpsi_eit_event_t* event, uint8_t tag, const char* bytes, size_t length)
{
    dvbpsi_eit_event_descriptor_add(event, tag, (uint8_t)length, (uint8_t*)bytes);
}

int main(void)
{
    dvbpsi_t* handle = dvbpsi_new(message, DVBPSI_MSG_WARN);
    dvbpsi_eit_t* eit = dvbpsi_eit_new(0x50, 1, 3, true, 7, 1, 0, 0x50);
    if (!handle || !eit)
        return 1;

    /* The start is a 16-bit MJD followed by BCD time: 0xC079 124500 is 13.10.1993 12:45:00. The
       duration is BCD too: 0x014530 is 1 h 45 min 30 s. */
    dvbpsi_eit_event_t* e = dvbpsi_eit_event_add(eit, 1, 0xC079124500ull, 0x014530, 0, false, 0);
    /* The literal is split after \x01 because the hex escape would otherwise take the A as another
       digit. Length: 3 + 1 + 1 + 1 = 6. */
    add(e, 0x4D, "rus\x01" "A\x00", 6);

    e = dvbpsi_eit_event_add(eit, 2, 0xC079134500ull, 0x000500, 0, true, 0);
    add(e, 0x4D, "eng\x04" "News\x05" "Today", 14);
    add(e, 0x4E, "\x00" "eng\x00\x04" "Long", 10);

    e = dvbpsi_eit_event_add(eit, 0xFFFF, 0xC079235959ull, 0x995959, 0, false, 0);
    add(e, 0x54, "\x10\x00\x23\x00", 4);
    add(e, 0x55, "RUS\x0c", 4);
    add(e, 0x4D, "fra\x02" "Ci\x00", 7);

    dvbpsi_psi_section_t* sections = dvbpsi_eit_sections_generate(handle, eit, 0x50);
    for (dvbpsi_psi_section_t* s = sections; s; s = s->p_next) {
        /* i_length counts the bytes after the 3-byte section header, hence the + 3. */
        for (int i = 0; i < s->i_length + 3; ++i)
            printf("%02x", s->p_data[i]);
        printf("\n");
    }
    dvbpsi_DeletePSISections(sections);
    dvbpsi_eit_delete(eit);
    dvbpsi_delete(handle);
    return 0;
}
