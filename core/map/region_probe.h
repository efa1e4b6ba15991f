// The region count a world's map library declares, read without loading the
// map (the running map keeps its books): -1 when the file is missing or its
// "NumOfRegions" block cannot be read.
#pragma once

int ProbeWorldRegionCount(const char* worldName);
