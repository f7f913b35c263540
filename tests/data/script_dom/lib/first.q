include "second.q";
stdout.println("first");
