#pragma once

// Adds the records of the registered tags; the registry calls it once as it is built.
void txdvb_desc_register_builtin_tags();
