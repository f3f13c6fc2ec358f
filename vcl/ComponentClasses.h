#pragma once
// The toolkit's own classes as form descriptions name them.

// Registers the toolkit's classes (labels, edits, buttons, ...) with the form reader; called
// by ReadComponent, safe to call again.
void RegisterToolkitClasses();
