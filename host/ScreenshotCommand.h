#pragma once

namespace host
{
// velmora-host screenshot [--bundle PATH] [--out FILE] [--off]: opens the
// plug-in's window on the X display and saves what it shows as a PNG.
int screenshotCommand (int argc, char** argv);
} // namespace host
