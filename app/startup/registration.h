#pragma once

class MainWindow;

// The one place where start-up wires the subsystems together. The lower libraries declare
// registries and interfaces; these two functions fill them with what the upper ones offer
// (registration.cpp lists every port and who fills it).

// Before the main window is built, once per process, in this order:
//   1. the types that cross threads in queued signals;
//   2. the pages and network workers the device core offers every kind (the network page, the
//      unsupported-device page, the network-configuration runner);
//   3. the master configuration runner and the master page maker;
//   4. the creators of every device kind, one per hardware type, in the table's order;
//   5. the streaming and the receiving protocol-parameter creators and their lists.
void registerSubsystems();

// Once the main window is built: the parent of the boxes and dialogs that code below the shell
// opens, and the receiver of the device processors' connection texts. Null before the window
// goes; both are then empty.
void registerMainWindow(MainWindow* window);
