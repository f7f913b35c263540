stdout.println("the document's second.q");
