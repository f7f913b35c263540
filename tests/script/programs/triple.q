// Defines a function and uses it; loading it by source or as compiled code gives the same.
function triple(x) { return x * 3; }
var loaded = triple(14);
