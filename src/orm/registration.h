#pragma once
// Included by the file that holds a table class's registration function:
// Table<T> registration instantiates the relation loading and the streaming
// of child lists, which live here.

#include "rowfetch.h"
#include "table.h"
#include "tablestream.h"
