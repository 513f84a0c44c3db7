#pragma once

// Adds the editors and detail rows of the registered tags; the editor registry calls it once
// as it is built.
void txdvb_desc_register_builtin_editors();
