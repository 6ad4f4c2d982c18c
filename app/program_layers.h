#pragma once
// What the program installs when it starts: the filing kinds, and the hooks through which the
// framework's lower layers reach the layers above them (message dialog, designs, the grids'
// column chooser, the search forms with their reload of a multi-document list, wizard
// recording, the data layer's start). The program and the test of its start-up both call it.

// After the application object exists.
void StartProgramLayers();
// Takes down what StartProgramLayers started that needs it (the data layer).
void StopProgramLayers();
