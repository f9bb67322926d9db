#pragma once
// Installs on an automation root the faces of the open model that need the
// workspace's document: the recycler (row {1DBF3887-...}, emptied on host
// event 1) and the view-mode agent (a listener).

class CVitrelAutomation;

void InstallModelAutomation(CVitrelAutomation* root);
