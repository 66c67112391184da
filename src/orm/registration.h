#pragma once
// Included by the file that holds a table class's registration function:
// Table<T> registration instantiates the relation loading and the streaming
// of child lists, and the file instantiates TableOperations<T> (declared
// extern in the table class's header), whose definitions all come in here.

#include "fetch.h"
#include "rowfetch.h"
#include "table.h"
#include "tablestream.h"
#include "write.h"
