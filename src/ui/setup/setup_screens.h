// The set-up's parts by scene path (strip, action bar, header, both step contents in their
// desktop and phone variants, the filters and grids), so the screen builds each part by the
// path it asks for. Registered once; later calls do nothing.
#pragma once

void register_setup_screens();
