# local_releases.pm: loaded into uscan by check_watch.sh (PERL5OPT). Every
# http and https request LWP makes is answered from the directory
# RELEASES_DIRECTORY, by the file of the URL's last part (for the page
# itself the directory's listing, its links made the page's own), so that
# uscan reads the watch file as it is written and opens no network socket.
package local_releases;
use strict;
use warnings;
use parent 'LWP::Protocol::file';
use LWP::Protocol;
use URI;

my $directory = $ENV{RELEASES_DIRECTORY} or die "local_releases: RELEASES_DIRECTORY is not set\n";

sub request {
    my ($self, $request, @rest) = @_;
    (my $name = $request->uri->path) =~ s|.*/||;
    my $local = $request->clone;
    $local->uri(URI->new("file://$directory/$name"));
    my $response = $self->SUPER::request($local, @rest);
    if ($name eq '' && $response->is_success) {
        (my $page = $request->uri->as_string) =~ s|[^/]*$||;
        my $listing = $response->content;
        $listing =~ s|file://\Q$directory\E/|$page|g;
        $response->content($listing);
    }
    $response->request($request);
    return $response;
}

LWP::Protocol::implementor($_, __PACKAGE__) for qw(http https);
1;
