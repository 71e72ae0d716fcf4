// The element block of additional times that technology files, database files and template files share
// (technology document and storage).
#pragma once

#include "dt_root.h"

class TDataReader;
class TDataWriter;

// Elements 1..n (at most 200), each a name line, a line of counts and a line of unit times.
void WriteDopTimeElems(TDataWriter &out, const DopTimeElements &elems, int32_t n);
// Reads n elements (n bounded by the table); n0 ends as the last named element. A file that ends inside the
// block gives the warning with the element number and false; false too after any other read error.
bool ReadDopTimeElems(TDataReader &in, DopTimeElements &elems, int32_t n, bool unicode);
