/* The sanitizers' records of the checked places, and the address sanitizer's descriptions of the globals it
   pads, gathered into one range after the program's data. They hold no pointer to the heap, so the leak check
   of every case skips them (tests/support/test_main.cpp). */
SECTIONS
{
    .krv_sanitizer_records :
    {
        krv_sanitizer_records_begin = .;
        *(.data.rel.local..Lubsan_data*)
        *(.data.rel..Lubsan_data*)
        *(.data..Lubsan_data*)
        *(.data..Lubsan_type*)
        *(.data.rel..LASAN*)
        *(.data..LASAN*)
        krv_sanitizer_records_end = .;
    }
}
INSERT AFTER .data;
