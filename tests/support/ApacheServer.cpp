// filled in by the site build work
