// Includes a file of the folder above by a relative name.
include "../once.q";
