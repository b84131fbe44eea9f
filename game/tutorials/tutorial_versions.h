// The choice of the tutorial version for a lesson puzzle: the app type and the settings
// "controls_version" and "TutorialVersion" pick one of the versions in this folder. The
// composition installs it as the board's Tutorial maker. Main thread only.
#pragma once

class GameLayout;
class Tutorial;

// The version for the app type and the settings; autoreleased, or null when it cannot be made.
Tutorial* make_tutorial_version(GameLayout* layout);
